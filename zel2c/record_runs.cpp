// The runs of blocks whose records F_b pushes as one; see record_runs.h.
#include "record_runs.h"

#include "cfront/chain_failure.h"
#include "runtime/routine_contract.h"

namespace zel2c {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Whether a piece at this offset of the text starts a statement of a list:
// what comes before it ends a statement or opens a compound one. After ')',
// "else", "do" or a label it could be the only statement of an if, a loop
// or a label, which does not run with the next one; so could the blocks
// right after that one (the text around does not show where it ends).
bool startsListStatement(const std::string& around, std::size_t offset) {
  std::size_t at = offset;
  while (at > 0 && isBlank(around[at - 1])) --at;
  return at > 0 && (around[at - 1] == ';' || around[at - 1] == '{' || around[at - 1] == '}');
}

bool onlyBlanks(const std::string& around, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (!isBlank(around[i])) return false;
  return true;
}

// The line that pushes a record, or the one that sets its number, replaced.
void replaceLine(std::string& text, const std::string& line, const std::string& replacement) {
  const std::size_t at = text.find(line);
  if (at == std::string::npos) throw cfront::ChainFailure("a block's record without its line '" + line + "'");
  text.replace(at, line.size(), replacement);
}

std::string indentOf(const std::string& line) { return line.substr(0, line.find_first_not_of(" \t")); }

// blocks [first, first + count): the first pushes the slots of all and
// the number's, each later one finds its own below the top,
//   ad_s = ad_adj_tape_push(ad_tape, 6);      (the run's first)
//   ad_s = ad_adj_tape_top(ad_tape, 4);       (a later one)
// and the last sets the first's number.
void joinRun(std::size_t first, std::size_t count, std::vector<std::string>& texts, std::vector<WayBack>& backs) {
  std::size_t total = 1;
  for (std::size_t k = first; k < first + count; ++k) total += backs[k].slots;
  const std::string tape(ad_adj::tape::VARIABLE);
  std::size_t below = total;  // the slots from a block's first to the top
  for (std::size_t k = first; k < first + count; ++k) {
    WayBack& back = backs[k];
    const std::string routine(k == first ? ad_adj::tape::PUSH : ad_adj::tape::TOP);
    replaceLine(texts[k], back.pushLine,
                indentOf(back.pushLine) + "ad_s = " + routine + "(" + tape + ", " + std::to_string(below) + ");\n");
    below -= back.slots;
    const bool last = k + 1 == first + count;
    replaceLine(texts[k], back.numberLine,
                last ? indentOf(back.numberLine) + "ad_s[" + std::to_string(back.slots) + "]." +
                           std::string(ad_adj::tape::BLOCK) + " = " + std::to_string(first) + ";\n"
                     : "");
    back.run = k == first ? count : 0;
  }
}

}  // namespace

void joinRecordRuns(const std::string& around, const std::vector<PlacedPiece>& pieces,
                    std::vector<std::string>& texts, std::vector<WayBack>& backs) {
  auto taped = [&](const PlacedPiece& piece) {
    return piece.block != PlacedPiece::NOT_A_BLOCK && !backs[piece.block].pushLine.empty();
  };
  for (std::size_t i = 0; i < pieces.size();) {
    if (!taped(pieces[i]) || !startsListStatement(around, pieces[i].offset)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < pieces.size() && taped(pieces[j]) && pieces[j].block == pieces[j - 1].block + 1 &&
           onlyBlanks(around, pieces[j - 1].offset, pieces[j].offset))
      ++j;
    if (j - i > 1) joinRun(pieces[i].block, j - i, texts, backs);
    i = j;
  }
}

std::string runWayBack(const std::vector<WayBack>& backs, std::size_t k) {
  if (backs[k].run == 1) return wayBackCase(backs[k]);
  std::string lines;
  for (std::size_t m = k + backs[k].run; m-- > k;) {
    lines += "{\n";
    const std::string inner = wayBackCase(backs[m]);
    for (std::size_t from = 0, next; from < inner.size(); from = next + 1) {
      next = inner.find('\n', from);
      lines += "    " + inner.substr(from, next - from + 1);
    }
    lines += "}\n";
  }
  return lines;
}

}  // namespace zel2c
