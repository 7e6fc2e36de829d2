// Memory for the working objects of one statement.
//
// While a StatementArena is in scope on a thread, the library's objects
// (nodes, strings, lists and their cells) made on that thread take their
// memory from it: small blocks from free lists of a few sizes, carved out
// of a few large chunks, and a block freed goes back onto its list. When the
// scope ends the whole arena is released at once, whatever was left in it,
// and so are the blocks too large for it that were taken from the heap in
// the meantime: what a statement made need not be freed piece by piece.
// The streaming run opens one around each statement, from parsing it to
// writing its block. Outside such a scope (the bindings, the types, and the
// trees a caller of process keeps) objects live on the heap as usual; what
// must outlive a statement is made under a HeapScope.
//
// Under AddressSanitizer the arena works the same, and tells the sanitizer
// which of its bytes are in use: a chunk is poisoned but for the blocks cut
// from it, a block given back is poisoned until it is handed out again, and
// the chunk kept from one statement to the next is poisoned whole when the
// statement ends. A node kept past its statement is then reported where it
// is used, as a node freed too early is.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZEL_ARENA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_ARENA_POISONS 1
#endif
#endif
#ifdef ZEL_ARENA_POISONS
#include <sanitizer/asan_interface.h>
#define ZEL_ARENA_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define ZEL_ARENA_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define ZEL_ARENA_POISON(block, bytes) ((void)(block), (void)(bytes))
#define ZEL_ARENA_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace zel {

// One per statement, never one inside another: the inner one's end would
// release what the outer one still holds, so opening it is an internal
// error (it aborts). The scope it ends in is the one it began in.
class StatementArena {
 public:
  StatementArena();
  ~StatementArena();
  StatementArena(const StatementArena&) = delete;
  StatementArena& operator=(const StatementArena&) = delete;

 private:
  bool outer_;
};

// While one is in scope, objects made on the thread live on the heap, even
// inside a statement arena: for the few that outlive the statement.
class HeapScope {
 public:
  HeapScope();
  ~HeapScope();
  HeapScope(const HeapScope&) = delete;
  HeapScope& operator=(const HeapScope&) = delete;

 private:
  bool outer_;
};

// For a program's start: the heap gives blocks of 1 MB or more back to the
// system when they are freed, and its free top once that passes 1 MB.
// Left alone, glibc raises both limits each time such a block is freed (a
// statement arena's later chunks are), up to 32 and 64 MB, and a worker
// thread's heap then keeps that much of freed tables at its top, where
// nothing returns it. Below 1 MB, the chunks a statement of some size
// needs are taken again from the heap without new pages.
void fixHeapThresholds();

namespace detail {

constexpr std::size_t GRAIN = 8;      // block sizes are multiples of it
constexpr std::size_t LARGEST = 256;  // larger blocks come from the heap

// The free list of a size; a block of no bytes still takes one grain, so
// that it has room for the link a freed block keeps.
constexpr std::size_t sizeClass(std::size_t size) { return size ? (size + GRAIN - 1) / GRAIN : 1; }

struct FreeBlock {
  FreeBlock* next;
};

// The part of a thread's arena that every allocation reads, kept plain so
// that the common cases below compile to a few instructions in place: a
// block from a free list, a block cut from the current chunk, a block given
// back to the chunk the thread keeps from one statement to the next.
struct ArenaCursor {
  bool inScope;
  bool open;         // a StatementArena is open on the thread (inScope may be off under a HeapScope)
  char* next;        // the unused rest of the current chunk
  char* end;
  char* keptBegin;   // the first chunk, kept between statements
  char* keptEnd;
  FreeBlock* free[LARGEST / GRAIN + 1];
};

// A plain thread-local (no constructor, no destructor), so reading it takes
// no call to a wrapper.
extern __thread ArenaCursor arena;

void* allocateElsewhere(std::size_t size);
void releaseElsewhere(void* block, std::size_t size);
// The heap blocks the thread's arena will release when its scope ends.
std::size_t largeBlocksHeld();

}  // namespace detail

// Memory for an object of size bytes: from the thread's arena when one is
// in scope, else from the heap.
inline void* allocate(std::size_t size) {
  detail::ArenaCursor& a = detail::arena;
  if (a.inScope && size <= detail::LARGEST) {
    std::size_t cls = detail::sizeClass(size);
    std::size_t bytes = cls * detail::GRAIN;
    if (detail::FreeBlock* block = a.free[cls]) {
      ZEL_ARENA_UNPOISON(block, bytes);
      a.free[cls] = block->next;
      return block;
    }
    if (static_cast<std::size_t>(a.end - a.next) >= bytes) {
      void* block = a.next;
      a.next += bytes;
      ZEL_ARENA_UNPOISON(block, bytes);
      return block;
    }
  }
  return detail::allocateElsewhere(size);
}

// Gives back a block from allocate, with the size it was asked for (or a
// smaller one).
inline void release(void* block, std::size_t size) {
  if (!block) return;
  detail::ArenaCursor& a = detail::arena;
  const char* p = static_cast<const char*>(block);
  if (a.inScope && size <= detail::LARGEST && p >= a.keptBegin && p < a.keptEnd) {
    std::size_t cls = detail::sizeClass(size);
    detail::FreeBlock* freed = static_cast<detail::FreeBlock*>(block);
    freed->next = a.free[cls];
    a.free[cls] = freed;
    ZEL_ARENA_POISON(block, cls * detail::GRAIN);
    return;
  }
  detail::releaseElsewhere(block, size);
}

// An allocator for standard containers that belong to one statement.
template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(zel::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { zel::release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ArenaAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const ArenaAllocator<U>&) const { return false; }
};

}  // namespace zel
