// The runs of F_b's blocks that push one record: which blocks of a text
// join (only those that follow each other in one list of statements, with
// records and nothing but blanks between), the lines a run's blocks push
// and number their records with, and the way back of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_runs.h"

namespace {

// A block of F_b as the printer writes it: its record pushed, its slots
// set, its number last (none of them without slots).
zel2c::WayBack taped(std::size_t k, std::size_t slots, std::string& text) {
  zel2c::WayBack back;
  back.block = k;
  back.slots = slots;
  back.text = "W" + std::to_string(k) + "\n";
  text = "{\n";
  if (slots == 0) return text += "    ad_adj_tape_push(ad_tape, 1)->block = " + std::to_string(k) + ";\n}", back;
  back.pushLine = "    ad_s = ad_adj_tape_push(ad_tape, " + std::to_string(slots + 1) + ");\n";
  back.numberLine = "    ad_s[" + std::to_string(slots) + "].block = " + std::to_string(k) + ";\n";
  text += back.pushLine;
  for (std::size_t j = 0; j < slots; ++j)
    text += "    ad_s[" + std::to_string(j) + "].value = v" + std::to_string(k) + ";\n";
  text += back.numberLine + "}";
  return back;
}

// The text around the blocks, '@' where the next block goes and '#' where
// another piece does (a call's record, a way back).
struct Around {
  std::string text;
  std::vector<zel2c::PlacedPiece> pieces;
};
Around around(const std::string& marked) {
  Around out;
  std::size_t block = 0;
  for (char c : marked) {
    if (c == '@' || c == '#')
      out.pieces.push_back({out.text.size(), c == '@' ? block++ : zel2c::PlacedPiece::NOT_A_BLOCK});
    else
      out.text += c;
  }
  return out;
}

struct RunCase {
  const char* name;
  const char* marked;
  std::vector<std::size_t> slots;  // of each block
  std::vector<std::size_t> runs;   // WayBack::run of each block after joining
};

TEST(RecordRuns, BlocksJoinOnlyWhereTheyAlwaysRunTogether) {
  const RunCase cases[] = {
      {"a list of three", "{ @ @\n\t@ }", {4, 1, 3}, {3, 0, 0}},
      {"an if's body does not run with the next", "{ if (c) @ @ }", {2, 2}, {1, 1}},
      {"nor the blocks after it (where it ends is not known)", "{ if (c) @ @ @ }", {2, 2, 2}, {1, 1, 1}},
      {"nor a loop's", "{ for (;;) @ @ }", {2, 2}, {1, 1}},
      {"nor an else's", "{ if (c) x = 1; else @ @ }", {2, 2}, {1, 1}},
      {"nor a label's", "{ again: @ @ }", {2, 2}, {1, 1}},
      {"a statement between", "{ @ i++; @ }", {2, 2}, {1, 1}},
      {"another piece between", "{ @ # @ }", {2, 2}, {1, 1}},
      {"a block without slots", "{ @ @ @ }", {1, 0, 1}, {1, 1, 1}},
      {"the end of the list", "{ { @ @ } @ @ }", {1, 1, 1, 1}, {2, 0, 2, 0}},
  };
  for (const RunCase& c : cases) {
    Around text = around(c.marked);
    std::vector<std::string> texts(c.slots.size());
    std::vector<zel2c::WayBack> backs;
    for (std::size_t k = 0; k < c.slots.size(); ++k) backs.push_back(taped(k, c.slots[k], texts[k]));
    zel2c::joinRecordRuns(text.text, text.pieces, texts, backs);
    for (std::size_t k = 0; k < c.runs.size(); ++k) EXPECT_EQ(backs[k].run, c.runs[k]) << c.name << ", block " << k;
  }
}

// Blocks 0 and 1 (2 and 1 slots): one record of 4 slots, block 1's slot
// at the third, the number 0 in the fourth; backward, block 1 pops first.
TEST(RecordRuns, ARunPushesOneRecordAndGoesBackLastFirst) {
  Around text = around("{ @ @ }");
  std::vector<std::string> texts(2);
  std::vector<zel2c::WayBack> backs = {taped(0, 2, texts[0]), taped(1, 1, texts[1])};
  zel2c::joinRecordRuns(text.text, text.pieces, texts, backs);
  EXPECT_EQ(texts[0],
            "{\n"
            "    ad_s = ad_adj_tape_push(ad_tape, 4);\n"
            "    ad_s[0].value = v0;\n"
            "    ad_s[1].value = v0;\n"
            "}");
  EXPECT_EQ(texts[1],
            "{\n"
            "    ad_s = ad_adj_tape_top(ad_tape, 2);\n"
            "    ad_s[0].value = v1;\n"
            "    ad_s[1].block = 0;\n"
            "}");
  EXPECT_EQ(zel2c::runWayBack(backs, 0),
            "{\n"
            "    const ad_adj_slot *const ad_s = ad_adj_tape_pop(ad_tape, 1);\n"
            "    W1\n"
            "}\n"
            "{\n"
            "    const ad_adj_slot *const ad_s = ad_adj_tape_pop(ad_tape, 2);\n"
            "    W0\n"
            "}\n");
}

// A block alone keeps its record and its way back as they were printed.
TEST(RecordRuns, ABlockAloneIsLeftAsItIs) {
  Around text = around("{ if (c) @ }");
  std::vector<std::string> texts(1);
  std::vector<zel2c::WayBack> backs = {taped(0, 2, texts[0])};
  const std::string printed = texts[0];
  zel2c::joinRecordRuns(text.text, text.pieces, texts, backs);
  EXPECT_EQ(texts[0], printed);
  EXPECT_EQ(zel2c::runWayBack(backs, 0), zel2c::wayBackCase(backs[0]));
}

}  // namespace
