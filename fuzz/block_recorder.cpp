// Replacement operator new and delete with a side table of recorded blocks;
// see block_recorder.h.
#include "block_recorder.h"

#include <sanitizer/common_interface_defs.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// An allocator on malloc, so that the table's own storage never passes
// through the operator new it serves.
template <class T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() = default;
  // Needed because the map rebinds the allocator to its own node and bucket types.
  template <class U>
  MallocAllocator(const MallocAllocator<U>&) {}
  T* allocate(size_t n) {
    // Without this check the product below could wrap around and yield too small a block.
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) std::abort();
    void* p = std::malloc(n * sizeof(T));
    if (!p) std::abort();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  // Instances hold no state, so storage from one can be freed through another.
  template <class U>
  bool operator==(const MallocAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const MallocAllocator<U>&) const { return false; }
};

enum class Form : unsigned char { Single, Array };

// What delete is checked against: the size as requested, 0 included, and the form of new used.
struct Block {
  size_t size;
  Form form;
};

using BlockTable = std::unordered_map<void*, Block, std::hash<void*>, std::equal_to<void*>,
                                      MallocAllocator<std::pair<void* const, Block>>>;

// Made on first use and never destroyed, so it outlives every static object.
BlockTable& table() {
  // A plain new expression would enter allocate, which calls table() while recording, in the
  // middle of this initialisation.
  static BlockTable* blocks = new (std::malloc(sizeof(BlockTable))) BlockTable();
  return *blocks;
}

// The streaming run allocates on several threads at once.
std::atomic<bool> recording{false};
std::mutex tableLock;

[[noreturn]] void badDelete(const char* what, void* p) {
  std::fprintf(stderr, "pipeline_fuzzer: %s (block %p)\n", what, p);
  __sanitizer_print_stack_trace();
  std::abort();
}

void* allocate(size_t size, Form form) {
  // malloc(0) may return null, which operator new would take for a failure.
  void* p = std::malloc(size ? size : 1);
  if (p && recording) {
    std::lock_guard<std::mutex> lock(tableLock);
    table()[p] = Block{size, form};
  }
  return p;
}

// size is 0 when the caller gave none.
void release(void* p, Form form, size_t size) {
  // Deleting a null pointer does nothing.
  if (!p) return;
  std::unique_lock<std::mutex> lock(tableLock);
  BlockTable& blocks = table();
  if (!blocks.empty()) {
    auto it = blocks.find(p);
    // A block made while recording was off has no entry and is freed unchecked.
    if (it != blocks.end()) {
      if (it->second.form != form)
        badDelete(form == Form::Array ? "delete[] of a block made by new" : "delete of a block made by new[]", p);
      // A block recorded with 24 bytes and deleted with size 16 aborts here.
      if (size && size != it->second.size) badDelete("sized delete with the wrong size", p);
      // The entry must go before the block is freed: afterwards another thread may get the same
      // address from malloc and record it, and a late erase would drop that new entry.
      blocks.erase(it);
    }
  }
  lock.unlock();
  std::free(p);
}

}  // namespace

namespace fuzz {

// Blocks made earlier stay out of the table, so releaseRecorded leaves them alone.
void startRecording() { recording = true; }

// Runs no destructors and leaves pointers to the freed blocks dangling, so objects that own
// recorded blocks must be gone before the call.
void releaseRecorded() {
  recording = false;
  std::lock_guard<std::mutex> lock(tableLock);
  BlockTable& blocks = table();
  // Calls free directly, since release would lock tableLock a second time and erase entries during
  // the loop.
  for (auto& entry : blocks) std::free(entry.first);
  blocks.clear();
}

}  // namespace fuzz

void* operator new(size_t size) {
  if (void* p = allocate(size, Form::Single)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = allocate(size, Form::Array)) return p;
  throw std::bad_alloc();
}
// The nothrow forms hand a null from malloc to the caller instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size, Form::Single); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size, Form::Array); }
void operator delete(void* p) noexcept { release(p, Form::Single, 0); }
void operator delete[](void* p) noexcept { release(p, Form::Array, 0); }
void operator delete(void* p, size_t size) noexcept { release(p, Form::Single, size); }
void operator delete[](void* p, size_t size) noexcept { release(p, Form::Array, size); }
// The language calls these forms when a constructor throws after a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p, Form::Single, 0); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p, Form::Array, 0); }
