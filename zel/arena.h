// Memory for the working objects of one statement.
//
// While a StatementArena is in scope on a thread, the library's objects
// (nodes, strings, lists and their cells) made on that thread take their
// memory from it: small blocks from free lists of a few sizes, carved out
// of a few large chunks, and a block freed goes back onto its list. When the
// scope ends the whole arena is released at once, whatever was left in it.
// The streaming run opens one around each statement, from parsing it to
// writing its block. Outside such a scope (the bindings, the types, and the
// trees a caller of process keeps) objects live on the heap as usual, and
// so do all of them under AddressSanitizer.
#pragma once

#include <cstddef>

namespace zel {

class StatementArena {
 public:
  StatementArena();
  ~StatementArena();
  StatementArena(const StatementArena&) = delete;
  StatementArena& operator=(const StatementArena&) = delete;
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

// Memory for an object of size bytes: from the thread's arena when one is
// in scope, else from the heap.
void* allocate(std::size_t size);
// Gives back a block from allocate, with the size it was asked for (or a
// smaller one).
void release(void* block, std::size_t size);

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
