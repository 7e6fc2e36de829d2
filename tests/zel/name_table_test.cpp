// The open-addressed name table against std::unordered_map: random inserts,
// lookups and removals over names that collide often, through several
// growths and reservations, and names that differ only in length or in
// their last byte.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_map>

#include <zel/object/name_table.h>

namespace {

TEST(NameTable, AgreesWithAStandardMapThroughGrowthAndRemovals) {
  std::mt19937 random(7);
  // Few distinct names, so that inserts meet names already there and
  // removals empty runs of the table; a deque keeps each text in place.
  std::deque<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("!!loc_" + std::to_string(i));
  zel::NameTable<int> table;
  std::unordered_map<std::string, int> expected;
  for (int step = 0; step < 60000; ++step) {
    const std::string& name = texts[random() % texts.size()];
    zel::NameKey key(name);
    switch (random() % 3) {
      case 0: {
        bool entered = table.insert(key, step);
        EXPECT_EQ(entered, expected.emplace(name, step).second) << name;
        break;
      }
      case 1:
        EXPECT_EQ(table.erase(key), expected.erase(name) == 1) << name;
        break;
      default: {
        const int* found = table.find(key);
        auto it = expected.find(name);
        ASSERT_EQ(found != nullptr, it != expected.end()) << name;
        if (found) {
          EXPECT_EQ(*found, it->second) << name;
        }
      }
    }
    // Now and then room is made ahead, for fewer or more entries than there are.
    if (step % 5000 == 4999) table.reserve(random() % 4000);
    ASSERT_EQ(table.size(), expected.size());
  }
  for (const std::string& name : texts) {
    const int* found = table.find(zel::NameKey(name));
    auto it = expected.find(name);
    ASSERT_EQ(found != nullptr, it != expected.end()) << name;
    if (found) {
      EXPECT_EQ(*found, it->second);
    }
  }
}

// Every entry lands in one slot's run: removals must move the later ones
// back so that each stays reachable.
TEST(NameTable, EntriesOfOneRunStayReachableAfterRemovals) {
  std::deque<std::string> texts;
  zel::NameTable<int> table;
  for (int i = 0; i < 12; ++i) {
    texts.push_back("v" + std::to_string(i));
    ASSERT_TRUE(table.insert(zel::NameKey(texts.back(), 5), i));
  }
  for (int i = 0; i < 12; i += 3) EXPECT_TRUE(table.erase(zel::NameKey(texts[i], 5)));
  for (int i = 0; i < 12; ++i) {
    const int* found = table.find(zel::NameKey(texts[i], 5));
    if (i % 3 == 0) {
      EXPECT_EQ(found, nullptr) << i;
    } else {
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(*found, i);
    }
  }
  EXPECT_EQ(table.size(), 8u);
}

// A large reservation fills the table further than growth would; it must
// still leave free slots, and grow as usual once more names come.
TEST(NameTable, LargeReservationHoldsItsNamesAndGrowsBeyondThem) {
  const int reserved = 70000;
  std::deque<std::string> texts;
  zel::NameTable<int> table;
  table.reserve(reserved);
  for (int i = 0; i < reserved + 5000; ++i) {
    texts.push_back("!!adj_" + std::to_string(i));
    ASSERT_TRUE(table.insert(zel::NameKey(texts.back()), i));
  }
  for (int i = 0; i < reserved + 5000; ++i) {
    const int* found = table.find(zel::NameKey(texts[i]));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(table.find(zel::NameKey(std::string("!!adj_x"))), nullptr);
}

TEST(NameTable, NamesAreComparedWholeAndTheEmptyNameIsAName) {
  const std::string a = "!!adj_1", b = "!!adj_10", c = "!!adj_2", empty;
  zel::NameTable<int> table;
  EXPECT_TRUE(table.insert(zel::NameKey(a), 1));
  EXPECT_TRUE(table.insert(zel::NameKey(b), 2));
  EXPECT_TRUE(table.insert(zel::NameKey(empty), 3));
  EXPECT_FALSE(table.insert(zel::NameKey(std::string("!!adj_1")), 9));
  EXPECT_EQ(*table.find(zel::NameKey(a)), 1);
  EXPECT_EQ(*table.find(zel::NameKey(b)), 2);
  EXPECT_EQ(*table.find(zel::NameKey(empty)), 3);
  EXPECT_EQ(table.find(zel::NameKey(c)), nullptr);
  zel::NameTable<int> moved(std::move(table));
  EXPECT_EQ(*moved.find(zel::NameKey(b)), 2);
  EXPECT_TRUE(table.empty());
  moved.clear();
  EXPECT_EQ(moved.find(zel::NameKey(a)), nullptr);
  EXPECT_TRUE(moved.insert(zel::NameKey(a), 4));
}

}  // namespace
