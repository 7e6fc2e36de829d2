// The statement arena; see arena.h.
#include "arena.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace zel {

namespace {

// Under AddressSanitizer every block comes from the heap, so that the
// sanitizer sees each one freed and any use after that.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool USE_ARENA = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool USE_ARENA = false;
#else
constexpr bool USE_ARENA = true;
#endif
#else
constexpr bool USE_ARENA = true;
#endif

constexpr std::size_t GRAIN = 8;           // block sizes are multiples of it
constexpr std::size_t LARGEST = 256;       // larger blocks come from the heap
constexpr std::size_t FIRST_CHUNK = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Chunk {
  char* begin;
  char* end;
};

constexpr std::size_t MAX_CHUNKS = 40;  // doubling from FIRST_CHUNK: far beyond any memory

// One thread's arena. The first chunk is kept from one statement to the
// next; the others go when the statement's scope ends. Chunks come from
// malloc and the arena keeps no heap objects of its own, so nothing of it
// passes through operator new.
class Arena {
 public:
  ~Arena() {
    for (std::size_t i = 0; i < count_; ++i) std::free(chunks_[i].begin);
  }

  void* allocate(std::size_t size) {
    std::size_t cls = (size + GRAIN - 1) / GRAIN;
    if (FreeBlock* block = free_[cls]) {
      free_[cls] = block->next;
      return block;
    }
    std::size_t bytes = cls * GRAIN;
    if (static_cast<std::size_t>(end_ - next_) < bytes) grow(bytes);
    void* block = next_;
    next_ += bytes;
    return block;
  }

  void release(void* block, std::size_t size) {
    std::size_t cls = (size + GRAIN - 1) / GRAIN;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[cls];
    free_[cls] = freed;
  }

  bool owns(const void* block) const {
    const char* p = static_cast<const char*>(block);
    for (std::size_t i = count_; i-- > 0;)
      if (p >= chunks_[i].begin && p < chunks_[i].end) return true;
    return false;
  }

  void reset() {
    while (count_ > 1) std::free(chunks_[--count_].begin);
    for (FreeBlock*& f : free_) f = nullptr;
    next_ = count_ ? chunks_[0].begin : nullptr;
    end_ = count_ ? chunks_[0].end : nullptr;
  }

 private:
  // Chunks double in size, so a statement of any size needs only a few.
  void grow(std::size_t bytes) {
    std::size_t size = count_ ? 2 * static_cast<std::size_t>(chunks_[count_ - 1].end - chunks_[count_ - 1].begin) : FIRST_CHUNK;
    if (size < bytes) size = bytes;
    char* memory = count_ < MAX_CHUNKS ? static_cast<char*>(std::malloc(size)) : nullptr;
    if (!memory) throw std::bad_alloc();
    chunks_[count_++] = {memory, memory + size};
    next_ = memory;
    end_ = memory + size;
  }

  Chunk chunks_[MAX_CHUNKS] = {};
  std::size_t count_ = 0;
  FreeBlock* free_[LARGEST / GRAIN + 1] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
};

thread_local Arena threadArena;
thread_local bool inScope = false;

}  // namespace

HeapScope::HeapScope() : outer_(inScope) { inScope = false; }

HeapScope::~HeapScope() { inScope = outer_; }

StatementArena::StatementArena() { inScope = USE_ARENA; }

StatementArena::~StatementArena() {
  inScope = false;
  threadArena.reset();
}

void* allocate(std::size_t size) {
  if (inScope && size <= LARGEST) return threadArena.allocate(size);
  return ::operator new(size);
}

void release(void* block, std::size_t size) {
  if (!block) return;
  if (inScope && threadArena.owns(block)) {
    threadArena.release(block, size);
    return;
  }
  ::operator delete(block);
}

}  // namespace zel
