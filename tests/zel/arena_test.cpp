// The statement arena: blocks handed out again after they are given back,
// a fresh start for every statement, blocks of no bytes that keep to
// themselves, and blocks that belong to the heap going back to it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <zel/arena.h>

namespace {

TEST(StatementArena, AGivenBackBlockIsHandedOutAgainForItsSize) {
  if (!zel::arenaInUse()) GTEST_SKIP() << "the arena is off under AddressSanitizer";
  zel::StatementArena arena;
  void* a = zel::allocate(40);
  void* b = zel::allocate(40);
  EXPECT_NE(a, b);
  zel::release(a, 40);
  EXPECT_EQ(zel::allocate(33), a) << "33 bytes take the same size of block as 40";
  zel::release(b, 40);
  zel::release(a, 40);
}

TEST(StatementArena, EveryStatementStartsAfresh) {
  if (!zel::arenaInUse()) GTEST_SKIP() << "the arena is off under AddressSanitizer";
  void* first = nullptr;
  for (int statement = 0; statement < 3; ++statement) {
    zel::StatementArena arena;
    void* block = zel::allocate(24);
    for (int i = 0; i < 20000; ++i) zel::allocate(200);  // past the first chunk, without giving back
    if (statement == 0)
      first = block;
    else
      EXPECT_EQ(block, first) << "the first chunk is kept and its blocks are free again";
  }
}

TEST(StatementArena, BlocksOfNoBytesKeepToThemselves) {
  zel::StatementArena arena;
  void* empty = zel::allocate(0);
  char* next = static_cast<char*>(zel::allocate(16));
  std::memset(next, 'x', 16);
  void* another = zel::allocate(0);
  EXPECT_NE(empty, static_cast<void*>(next));
  EXPECT_NE(empty, another);
  zel::release(empty, 0);
  zel::release(another, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(next[i], 'x') << i;
  zel::release(next, 16);
}

TEST(StatementArena, HeapBlocksGoBackToTheHeap) {
  void* before = zel::allocate(64);  // outside any arena: from the heap
  std::vector<void*> large;
  {
    zel::StatementArena arena;
    for (int i = 0; i < 4; ++i) large.push_back(zel::allocate(1000));  // too large for the arena
    for (void* block : large) std::memset(block, 0, 1000);
    zel::release(before, 64);
    for (void* block : large) zel::release(block, 1000);
    {
      zel::HeapScope heap;
      void* kept = zel::allocate(32);  // outlives the statement
      large.assign(1, kept);
    }
  }
  zel::release(large[0], 32);
}

// A large block taken in a statement goes with it unless it was given back
// first, also from inside a heap scope; one taken outside stays.
TEST(StatementArena, LargeBlocksGoWithTheStatement) {
  if (!zel::arenaInUse()) GTEST_SKIP() << "the arena is off under AddressSanitizer";
  void* outside = zel::allocate(1000);
  {
    zel::StatementArena arena;
    void* kept = zel::allocate(1000);
    void* givenBack = zel::allocate(300);
    void* inHeapScope = zel::allocate(5000);
    std::memset(kept, 1, 1000);
    EXPECT_EQ(zel::detail::largeBlocksHeld(), 3u);
    zel::release(givenBack, 300);
    {
      zel::HeapScope heap;
      zel::release(inHeapScope, 5000);
    }
    EXPECT_EQ(zel::detail::largeBlocksHeld(), 1u) << "only the one not given back is left";
  }
  EXPECT_EQ(zel::detail::largeBlocksHeld(), 0u);
  std::memset(outside, 2, 1000);  // still the caller's
  zel::release(outside, 1000);
}

}  // namespace
