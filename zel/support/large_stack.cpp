// See large_stack.h.
//
// The sizes are settled once, on the calling thread, before the run's
// thread starts; the workers are made later, from the run's thread, so
// every thread sees them settled.
#include <zel/support/large_stack.h>

#include <pthread.h>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t NO_LIMIT = SIZE_MAX;

size_t stackBytes = WORK_STACK_BYTES;
int depthLimit = MAX_TREE_DEPTH;
// Address space the workers' stacks may still take: NO_LIMIT without an
// address-space limit.
std::atomic<size_t> spareStackBytes{NO_LIMIT};

void settleStack(size_t bytes) {
  stackBytes = bytes;
  depthLimit = depthForStack(bytes);
}

// The process's mapped address space, from /proc; 0 when it cannot be read.
size_t mappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long long pages = 0;
  if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return static_cast<size_t>(pages) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// A quarter of the room an address-space limit leaves, or NO_LIMIT. The
// rest is for the input, held whole, and the trees in hand: under a limit
// of 200 MB, a run's stack gets about 46 MB (46,000 levels), and a worker
// thread is made only where another stack of that size fits.
size_t stackBudget() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return NO_LIMIT;
  size_t cap = static_cast<size_t>(limit.rlim_cur);
  size_t used = mappedBytes();
  return cap > used ? (cap - used) / 4 : 0;
}

bool startOnStackOf(size_t bytes, void* (*work)(void*), void* arg, pthread_t* thread) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  bool started = pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(thread, &attr, work, arg) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

// The calling thread's stack below this frame, less a margin for the
// frames the run adds on its way to the walks.
size_t callingThreadRoom() {
  pthread_attr_t attr;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  char here = 0;
  size_t room = static_cast<size_t>(&here - static_cast<char*>(low));
  constexpr size_t MARGIN = size_t{64} << 10;
  return room > MARGIN && room <= size ? room - MARGIN : 0;
}

}  // namespace

int depthForStack(size_t bytes) {
  if (bytes <= STACK_BASE_BYTES) return 0;
  size_t levels = (bytes - STACK_BASE_BYTES) / STACK_BYTES_PER_LEVEL;
  return levels < static_cast<size_t>(MAX_TREE_DEPTH) ? static_cast<int>(levels) : MAX_TREE_DEPTH;
}

size_t workStackBytes() { return stackBytes; }
int treeDepthLimit() { return depthLimit; }

void runWithLargeStack(void* (*work)(void*), void* arg) {
  const size_t budget = stackBudget();
#ifdef __GLIBC__
  // Each heap of a thread of its own reserves 64 MB of address space (and
  // 128 MB while it is made); under an address-space limit that room is the
  // input's and the stacks', so the threads share the one heap.
  if (budget != NO_LIMIT) mallopt(M_ARENA_MAX, 1);
#endif
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  size_t bytes = budget < WORK_STACK_BYTES ? budget / page * page : WORK_STACK_BYTES;
  for (; bytes >= SMALLEST_WORK_STACK_BYTES; bytes = bytes / 2 / page * page) {
    settleStack(bytes);
    spareStackBytes = budget == NO_LIMIT ? NO_LIMIT : budget - bytes;
    pthread_t thread;
    if (startOnStackOf(bytes, work, arg, &thread)) {
      pthread_join(thread, nullptr);
      return;
    }
  }
  // The calling thread's stack grows into address space as it is used, so
  // under a limit it may count on no more than the budget.
  const size_t room = callingThreadRoom();
  settleStack(room < budget ? room : budget);
  spareStackBytes = budget == NO_LIMIT ? NO_LIMIT : budget - stackBytes;
  work(arg);
}

size_t takeWorkStacks(size_t count) {
  size_t spare = spareStackBytes.load();
  for (;;) {
    if (spare == NO_LIMIT) return count;
    size_t fit = spare / stackBytes;
    size_t taken = fit < count ? fit : count;
    if (spareStackBytes.compare_exchange_weak(spare, spare - taken * stackBytes)) return taken;
  }
}

void returnWorkStacks(size_t count) {
  size_t spare = spareStackBytes.load();
  while (spare != NO_LIMIT && !spareStackBytes.compare_exchange_weak(spare, spare + count * stackBytes)) {
  }
}

bool startWithLargeStack(void* (*work)(void*), void* arg, pthread_t* thread) {
  return startOnStackOf(stackBytes, work, arg, thread);
}
