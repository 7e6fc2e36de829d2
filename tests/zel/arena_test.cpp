// The statement arena: blocks handed out again after they are given back,
// a fresh start for every statement, blocks of no bytes that keep to
// themselves, blocks that belong to the heap going back to it, the scopes
// restored, no arena inside another, and under AddressSanitizer what a
// statement left poisoned.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <zel/support/arena.h>
#include <zel/tree/node.h>

namespace {

TEST(StatementArena, AGivenBackBlockIsHandedOutAgainForItsSize) {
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

// A heap block given back in a statement goes to the heap, not onto a free
// list; one made under a heap scope outlives the statement, and later
// statements never hand it out.
TEST(StatementArena, HeapBlocksGoBackToTheHeap) {
  void* before = zel::allocate(64);  // outside any arena: from the heap
  std::vector<void*> large;
  char* kept = nullptr;
  {
    zel::StatementArena arena;
    for (int i = 0; i < 4; ++i) large.push_back(zel::allocate(1000));  // too large for the arena
    for (void* block : large) std::memset(block, 0, 1000);
    zel::release(before, 64);
    EXPECT_NE(zel::allocate(64), before) << "the heap's block went onto the arena's free list";
    EXPECT_EQ(zel::detail::largeBlocksHeld(), 4u);
    for (void* block : large) zel::release(block, 1000);
    EXPECT_EQ(zel::detail::largeBlocksHeld(), 0u);
    {
      zel::HeapScope heap;
      kept = static_cast<char*>(zel::allocate(32));  // outlives the statement
    }
    std::memset(kept, 'k', 32);
  }
  {
    zel::StatementArena arena;
    for (int i = 0; i < 100; ++i) EXPECT_NE(zel::allocate(32), static_cast<void*>(kept)) << i;
  }
  for (int i = 0; i < 32; ++i) EXPECT_EQ(kept[i], 'k') << i;
  zel::release(kept, 32);
}

// The scope an arena ends in is the one it began in, and a heap scope in an
// arena gives the arena back.
TEST(StatementArena, ScopesEndInTheScopeTheyBeganIn) {
  EXPECT_FALSE(zel::detail::arena.inScope);
  {
    zel::StatementArena arena;
    EXPECT_TRUE(zel::detail::arena.inScope);
    {
      zel::HeapScope heap;
      EXPECT_FALSE(zel::detail::arena.inScope);
    }
    EXPECT_TRUE(zel::detail::arena.inScope);
  }
  EXPECT_FALSE(zel::detail::arena.inScope);
  {
    zel::HeapScope heap;
    {
      zel::StatementArena arena;
      EXPECT_TRUE(zel::detail::arena.inScope);
    }
    EXPECT_FALSE(zel::detail::arena.inScope);
  }
}

// An arena inside another would release what the outer one still holds.
TEST(StatementArenaDeathTest, ArenasDoNotNest) {
  EXPECT_DEATH(
      {
        zel::StatementArena outer;
        zel::StatementArena inner;
      },
      "Internal error: .*statement arenas do not nest");
}

// Under AddressSanitizer the arena poisons what its statement left: a node
// kept past the statement is reported where it is read, whether it was cut
// from the chunk kept for the next statement or from a later one, and so
// is a block read after it was given back.
TEST(StatementArenaDeathTest, ANodeKeptPastItsStatementIsCaught) {
#ifndef ZEL_ARENA_POISONS
  GTEST_SKIP() << "only the AddressSanitizer build sees what the arena poisons";
#else
  const char* const caught = "AddressSanitizer: (use-after-poison|heap-use-after-free)";
  ZEL* inFirstChunk = nullptr;
  ZEL* inLaterChunk = nullptr;
  {
    zel::StatementArena arena;
    inFirstChunk = new ZEL(VAL_T);
    inFirstChunk->addAttr(NAME_A, "x");
    for (int i = 0; i < 20000; ++i) zel::allocate(200);  // past the first chunk
    inLaterChunk = new ZEL(VAL_T);
  }
  EXPECT_DEATH(std::printf("%d\n", inFirstChunk->type()), caught);
  EXPECT_DEATH(std::printf("%d\n", inLaterChunk->type()), caught);
  EXPECT_DEATH(
      {
        zel::StatementArena arena;
        char* block = static_cast<char*>(zel::allocate(40));
        zel::release(block, 40);
        std::printf("%d\n", block[20]);
      },
      caught);
#endif
}

// A large block taken in a statement goes with it unless it was given back
// first, also from inside a heap scope; one taken outside stays.
TEST(StatementArena, LargeBlocksGoWithTheStatement) {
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
