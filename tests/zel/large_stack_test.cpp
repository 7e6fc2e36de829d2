// The work stacks: the depth a stack holds, and the sizes settled under an
// address-space limit (set with setrlimit in a child process).
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>

#include <zel/support/large_stack.h>

namespace {

TEST(LargeStack, DepthThatAStackHolds) {
  struct Case {
    size_t bytes;
    int depth;
  };
  const Case cases[] = {
      {0, 0},
      {STACK_BASE_BYTES, 0},
      {STACK_BASE_BYTES + STACK_BYTES_PER_LEVEL - 1, 0},
      {STACK_BASE_BYTES + 10 * STACK_BYTES_PER_LEVEL, 10},
      {WORK_STACK_BYTES - 1, MAX_TREE_DEPTH - 1},
      {WORK_STACK_BYTES, MAX_TREE_DEPTH},
      {2 * WORK_STACK_BYTES, MAX_TREE_DEPTH},
  };
  for (const Case& c : cases) EXPECT_EQ(depthForStack(c.bytes), c.depth) << c.bytes;
}

TEST(LargeStack, WithoutALimitEveryStackIsFullAndAsManyAsAskedFor) {
  EXPECT_EQ(workStackBytes(), WORK_STACK_BYTES);
  EXPECT_EQ(treeDepthLimit(), MAX_TREE_DEPTH);
  EXPECT_EQ(takeWorkStacks(1000), 1000u);
  returnWorkStacks(1000);
}

struct Seen {
  size_t settled = 0;     // workStackBytes() on the run's thread
  size_t actual = 0;      // that thread's stack
  int depth = 0;
  size_t workers = 0;     // stacks left for worker threads
};

void* look(void* data) {
  Seen* seen = static_cast<Seen*>(data);
  seen->settled = workStackBytes();
  seen->depth = treeDepthLimit();
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &seen->actual);
    pthread_attr_destroy(&attr);
  }
  seen->workers = takeWorkStacks(1000);
  return nullptr;
}

// In the child: exit status 0 when the sizes are sound.
void underLimit() {
  const size_t cap = size_t{160} << 20;
  struct rlimit limit = {cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
  Seen seen;
  runWithLargeStack(look, &seen);
  bool sound = seen.settled < WORK_STACK_BYTES && seen.settled > (size_t{16} << 20) && seen.actual >= seen.settled &&
               seen.depth == depthForStack(seen.settled) && seen.depth < MAX_TREE_DEPTH && seen.workers <= 1;
  std::_Exit(sound ? 0 : 3);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_A_SANITIZER 1
#endif

// Under a limit of 160 MB the run's stack gets a quarter of what is left:
// less than the full size, all of it usable, and the depth it holds is the
// reader's limit; at most a few more stacks of that size fit.
TEST(LargeStackDeathTest, UnderAnAddressSpaceLimitTheStacksShrinkAndTheDepthWithThem) {
#ifdef UNDER_A_SANITIZER
  GTEST_SKIP() << "the sanitizers need more address space than the limit";
#endif
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
