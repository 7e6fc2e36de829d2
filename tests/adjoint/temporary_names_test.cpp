// The ids of the sweep's temporaries: which names are getVar's (no leading
// zeros, at most nine digits, the exact prefix), the names written back from
// ids, and the numbered slots, which have room for the sweep's numbers only.
#include <gtest/gtest.h>

#include <string>

#include "numbered_slots.h"
#include "temporary_names.h"

namespace {

// A name that TemporaryId::of accepts must come back unchanged from name(), so one number may have
// one spelling. That is why !!adj_01 is refused: read as 1, it would be written back as !!adj_1.
TEST(TemporaryId, OfNames) {
  struct Case {
    const char* name;
    TemporaryKind kind;
    uint32_t number;
  };
  const Case cases[] = {
      {"!!loc_0", TemporaryKind::Loc, 0},
      {"!!adj_0", TemporaryKind::Adj, 0},
      {"!!adj_4096", TemporaryKind::Adj, 4096},
      {"!!loc_999999999", TemporaryKind::Loc, 999999999},
      {"!!loc_1000000000", TemporaryKind::None, 0},  // ten digits
      {"!!adj_01", TemporaryKind::None, 0},
      {"!!adj_00", TemporaryKind::None, 0},
      {"!!adj_", TemporaryKind::None, 0},
      {"!!adj_1x", TemporaryKind::None, 0},
      {"!!adj_-1", TemporaryKind::None, 0},
      {"!adj_1", TemporaryKind::None, 0},
      {"!!i_0", TemporaryKind::None, 0},
      {"x", TemporaryKind::None, 0},
      {"", TemporaryKind::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryId id = TemporaryId::of(c.name);
    EXPECT_EQ(id.kind, c.kind);
    EXPECT_EQ(static_cast<bool>(id), c.kind != TemporaryKind::None);
    // A refused name's number isn't compared; the 0 beside None in the table just fills the field.
    if (id) {
      EXPECT_EQ(id.number, c.number);
      EXPECT_EQ(id.name(), c.name) << "the name written back is getVar's";
    }
  }
  // An id built from a number may have ten digits, though of() refuses a ten-digit name, so this
  // one is written but not read back.
  EXPECT_EQ(TemporaryId::adj(4294967295u).name(), "!!adj_4294967295") << "the room holds the largest number";
}

TEST(NumberedSlots, OnlyTheSweepsNumbersHaveSlots) {
  NumberedSlots<int> slots;
  EXPECT_EQ(slots.find("!!loc_0"), nullptr) << "no slots before numbering";
  // The counts are loc first, then adj: numbers 0 to 2 for loc and 0 to 1 for adj. So !!loc_3 and
  // !!adj_2 below are the first ones past the end.
  slots.number(3, 2);
  ASSERT_NE(slots.find("!!loc_2"), nullptr);
  EXPECT_EQ(*slots.find("!!loc_2"), 0);
  *slots.find("!!loc_2") = 7;
  *slots.find("!!adj_1") = 9;
  EXPECT_EQ(*slots.find("!!loc_2"), 7);
  EXPECT_EQ(*slots.find("!!adj_1"), 9);
  // Still 0 after the write to !!adj_1, so neighbouring slots don't overlap.
  EXPECT_EQ(*slots.find("!!adj_0"), 0);
  EXPECT_NE(slots.find("!!loc_1"), slots.find("!!adj_1")) << "each kind has its own";
  EXPECT_EQ(slots.find("!!loc_3"), nullptr);
  EXPECT_EQ(slots.find("!!adj_2"), nullptr);
  EXPECT_EQ(slots.find("!!adj_01"), nullptr);
  EXPECT_EQ(slots.find("y"), nullptr);
  // After release, a lookup gives null again, as it did before numbering.
  slots.release();
  EXPECT_EQ(slots.find("!!loc_2"), nullptr);
}

}  // namespace
