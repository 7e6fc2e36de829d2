// The statement arena; see arena.h.
#include <zel/support/arena.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <unordered_set>

#include <zel/support/fatal.h>
#include <zel/support/check.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zel {

namespace {

constexpr std::size_t FIRST_CHUNK = 64 * 1024;

using detail::arena;
using detail::FreeBlock;
using detail::GRAIN;
using detail::LARGEST;

struct Chunk {
  char* begin;
  char* end;
};

constexpr std::size_t MAX_CHUNKS = 40;  // doubling from FIRST_CHUNK: far beyond any memory

// The chunks of one thread's arena; the cursor (arena.h) cuts blocks from
// the last one. The first chunk is kept from one statement to the next; the
// others go when the statement's scope ends. Chunks come from malloc and the
// arena keeps no heap objects of its own, so nothing of it passes through
// operator new.
class Chunks {
 public:
  ~Chunks() {
    for (std::size_t i = 0; i < count_; ++i) freeChunk(chunks_[i]);
    arena.keptBegin = arena.keptEnd = arena.next = arena.end = nullptr;
  }

  // Makes a chunk for at least bytes and points the cursor at it.
  void grow(std::size_t bytes) {
    // Chunks double in size, so a statement of any size needs only a few.
    std::size_t size = count_ ? 2 * static_cast<std::size_t>(chunks_[count_ - 1].end - chunks_[count_ - 1].begin) : FIRST_CHUNK;
    if (size < bytes) size = bytes;
    char* memory = count_ < MAX_CHUNKS ? static_cast<char*>(std::malloc(size)) : nullptr;
    if (!memory) zel::outOfMemory();
    chunks_[count_++] = {memory, memory + size};
    ZEL_ARENA_POISON(memory, size);  // but for the blocks cut from it
    arena.next = memory;
    arena.end = memory + size;
    arena.keptBegin = chunks_[0].begin;
    arena.keptEnd = chunks_[0].end;
  }

  bool owns(const void* block) const {
    const char* p = static_cast<const char*>(block);
    for (std::size_t i = count_; i-- > 0;)
      if (p >= chunks_[i].begin && p < chunks_[i].end) return true;
    return false;
  }

  // The later chunks go; the first stays, none of it in use.
  void reset() {
    while (count_ > 1) freeChunk(chunks_[--count_]);
    if (count_) ZEL_ARENA_POISON(chunks_[0].begin, static_cast<std::size_t>(chunks_[0].end - chunks_[0].begin));
    for (FreeBlock*& f : arena.free) f = nullptr;
    arena.next = count_ ? chunks_[0].begin : nullptr;
    arena.end = count_ ? chunks_[0].end : nullptr;
  }

 private:
  static void freeChunk(const Chunk& chunk) {
    ZEL_ARENA_UNPOISON(chunk.begin, static_cast<std::size_t>(chunk.end - chunk.begin));
    std::free(chunk.begin);
  }

  Chunk chunks_[MAX_CHUNKS] = {};
  std::size_t count_ = 0;
};

thread_local Chunks threadChunks;

// Storage from malloc, for the arena's own table: like the chunks, it stays
// out of operator new.
template <class T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() = default;
  template <class U>
  MallocAllocator(const MallocAllocator<U>&) {}
  T* allocate(std::size_t n) {
    void* p = std::malloc(n * sizeof(T));
    if (!p) zel::outOfMemory();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  template <class U>
  bool operator==(const MallocAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const MallocAllocator<U>&) const { return false; }
};

// The blocks too large for the chunks that a statement took from the heap:
// they go when its scope ends, given back before or not, so that what the
// statement made is all released with it.
class LargeBlocks {
 public:
  void add(void* block) { blocks_.insert(block); }
  void remove(void* block) {
    if (!blocks_.empty()) blocks_.erase(block);
  }
  std::size_t count() const { return blocks_.size(); }
  void releaseAll() {
    for (void* block : blocks_) ::operator delete(block);
    blocks_.clear();
  }

 private:
  std::unordered_set<void*, std::hash<void*>, std::equal_to<void*>, MallocAllocator<void*>> blocks_;
};

thread_local LargeBlocks threadLargeBlocks;

}  // namespace

namespace detail {

__thread ArenaCursor arena = {};

void* allocateElsewhere(std::size_t size) {
  if (arena.inScope && size <= LARGEST) {
    std::size_t bytes = detail::sizeClass(size) * GRAIN;
    threadChunks.grow(bytes);
    void* block = arena.next;
    arena.next += bytes;
    ZEL_ARENA_UNPOISON(block, bytes);
    return block;
  }
  void* block = ::operator new(size);
  if (arena.inScope) {
    try {
      threadLargeBlocks.add(block);
    } catch (...) {
      ::operator delete(block);
      throw;
    }
  }
  return block;
}

// A block of a later chunk goes back on its free list; any other block is
// from the heap, and leaves the statement's large blocks if it is one.
void releaseElsewhere(void* block, std::size_t size) {
  if (arena.inScope && threadChunks.owns(block)) {
    std::size_t cls = detail::sizeClass(size);
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = arena.free[cls];
    arena.free[cls] = freed;
    ZEL_ARENA_POISON(block, cls * GRAIN);
    return;
  }
  threadLargeBlocks.remove(block);
  ::operator delete(block);
}

std::size_t largeBlocksHeld() { return threadLargeBlocks.count(); }

}  // namespace detail

void fixHeapThresholds() {
#ifdef __GLIBC__
  constexpr int LIMIT = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, LIMIT);
  mallopt(M_TRIM_THRESHOLD, LIMIT);
#endif
}

HeapScope::HeapScope() : outer_(arena.inScope) { arena.inScope = false; }

HeapScope::~HeapScope() { arena.inScope = outer_; }

StatementArena::StatementArena() : outer_(arena.inScope) {
  ZEL_INVARIANT(!arena.open && "statement arenas do not nest", "zel/arena");
  arena.open = true;
  arena.inScope = true;
}

StatementArena::~StatementArena() {
  arena.inScope = outer_;
  arena.open = false;
  threadChunks.reset();
  threadLargeBlocks.releaseAll();
}

}  // namespace zel
