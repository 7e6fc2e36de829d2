// OUTPUT.c's text from a plan and its blocks; see output_text.h.
#include "output_text.h"

#include "cfront/chain_failure.h"
#include "record_runs.h"
#include "runtime/routine_contract.h"

namespace zel2c {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A comment cannot hold "*/" (a blank goes between) nor a line break; the
// name is only shown.
std::string commentSafe(const std::string& text) {
  std::string safe;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f)
      safe += '?';
    else if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')
      safe += "* ";
    else
      safe += text[i];
  }
  return safe;
}

// The source's layout between a function's declarator and its body: the
// brace on a line of its own, or after a blank.
const char* braceSeparator(const std::string& source, std::size_t bodyBegin) {
  std::size_t i = bodyBegin;
  while (i > 0 && isBlank(source[i - 1]))
    if (source[--i] == '\n') return "\n";
  return " ";
}

[[noreturn]] void planFault(const cfront::Function& function, const std::string& what) {
  throw cfront::ChainFailure("the plan of " + function.name + " " + what + " (a fault of the C front end)");
}

void checkEdits(const cfront::Plan& plan, const cfront::Function& function) {
  if (function.bodyBegin >= function.bodyEnd || function.bodyEnd > plan.source.size() ||
      plan.source[function.bodyBegin] != '{' || plan.source[function.bodyEnd - 1] != '}')
    planFault(function, "gives a body that is not a braced range of the source");
  std::size_t previousEnd = function.bodyBegin + 1;
  for (const cfront::Edit& edit : function.edits) {
    if (edit.begin < previousEnd || edit.end < edit.begin || edit.end >= function.bodyEnd)
      planFault(function, "has edits out of order, overlapping or outside the body");
    previousEnd = edit.end;
  }
}

// The output without its blocks, and where each block goes into it. A
// block's indentation is that of the line it goes on, as the whole output
// will have it: a block's last line starts with that same indentation, so
// every later block on that line gets the indentation of the first.
class Skeleton {
 public:
  explicit Skeleton(const cfront::Plan& plan) : plan_(plan) {}

  // What goes into text, in order: a block, or the Reverse piece of F_b,
  // whose blocks are first .. end - 1.
  struct Insert {
    cfront::Piece::Kind kind;
    std::size_t offset;    // where it goes into text
    std::size_t block;     // Block: its index
    std::size_t first, end;
    std::string indent;    // Reverse: of the line it goes on
    bool lineStart;        // Reverse: nothing of that line is written yet
    std::string calls;     // Reverse: the ways back of the calls
  };

  std::string text;
  std::vector<Insert> inserts;
  std::vector<BlockPlace> places;

  void addFunction(const cfront::Function& function) {
    checkEdits(plan_, function);
    text += '\n';
    text += function.header;
    if (function.header.empty() || !isBlank(function.header.back()))
      text += braceSeparator(plan_.source, function.bodyBegin);
    std::size_t pos = function.bodyBegin;
    const std::size_t firstInsert = inserts.size(), firstBlock = places.size();
    for (const cfront::Edit& edit : function.edits) {
      text.append(plan_.source, pos, edit.begin - pos);
      for (const cfront::Piece& piece : edit.pieces) addPiece(function, piece);
      pos = edit.end;
    }
    for (std::size_t i = firstInsert; i < inserts.size(); ++i) {
      inserts[i].first = firstBlock;
      inserts[i].end = places.size();
    }
    text.append(plan_.source, pos, function.bodyEnd - pos);
    text += '\n';
  }

 private:
  void addPiece(const cfront::Function& function, const cfront::Piece& piece) {
    if (piece.kind == cfront::Piece::Kind::Text) {
      text += piece.text;
      return;
    }
    if (piece.kind != cfront::Piece::Kind::Block) {
      if (!function.reverse) planFault(function, "has a piece of reverse mode in a function of forward mode");
      const bool lineStart = text.empty() || text.back() == '\n';
      inserts.push_back(Insert{piece.kind, text.size(), 0, 0, 0, currentIndent(), lineStart, piece.text});
      return;
    }
    const std::size_t next = places.size();
    if (piece.statement != next || piece.statement >= plan_.statements.size())
      planFault(function, "names statement " + std::to_string(piece.statement) + " where statement " +
                              std::to_string(next) + " comes next");
    places.push_back(BlockPlace{&function, currentIndent(), piece.precision});
    inserts.push_back(Insert{piece.kind, text.size(), next, 0, 0, "", false, ""});
  }

  // Looks for a line break only in the text added since the last block, and
  // at the leading blanks of a line only for its first block, so that the
  // layout stays linear even when many blocks share one long line.
  const std::string& currentIndent() {
    for (std::size_t i = text.size(); i > scanned_; --i) {
      if (text[i - 1] == '\n') {
        lineStart_ = i;
        lineHasBlock_ = false;
        break;
      }
    }
    scanned_ = text.size();
    if (!lineHasBlock_) {
      std::size_t end = lineStart_;
      while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
      lineIndent_ = text.substr(lineStart_, end - lineStart_);
      lineHasBlock_ = true;
    }
    return lineIndent_;
  }

  const cfront::Plan& plan_;
  std::size_t scanned_ = 0;     // text before this offset was searched for line breaks
  std::size_t lineStart_ = 0;   // where the last line of text starts
  bool lineHasBlock_ = false;   // a block went on that line already
  std::string lineIndent_;      // its indentation, once it has a block
};

// The way back of F's taped version: the records of its tape popped, last
// first, down to the record its forward sweep began with, each number
// running the way back of its block, or of a call (the Reverse piece's
// text, which c2zel writes); in braces of their own, at the start of a
// line indented as a statement of the body:
//   size_t ad_block;
//   while ((ad_block = ad_adj_tape_pop(ad_tape, 1)->block) != AD_ADJ_TAPE_ENTRY) {
//       switch (ad_block) {
//       case 7: {
//           <the way back of block 7>
//           break;
//       }
//       ...
std::string wayBack(const std::vector<WayBack>& backs, std::size_t first, std::size_t end, std::string indent,
                    bool lineStart, const std::string& calls) {
  const std::string unit = "    ";
  const std::string tape(ad_adj::tape::VARIABLE);
  if (lineStart) indent += unit;
  std::string out = lineStart ? indent + "{\n" : "{\n";
  const std::string loop = indent + unit, cases = loop + unit, lines = cases + unit;
  auto addLines = [&out](const std::string& text, const std::string& at) {
    for (std::size_t from = 0, next; from < text.size(); from = next + 1) {
      next = text.find('\n', from);
      out += at;
      out.append(text, from, next - from + 1);
    }
  };
  out += loop + "size_t ad_block;\n";
  out += loop + "while ((ad_block = " + std::string(ad_adj::tape::POP) + "(" + tape + ", 1)->" +
         std::string(ad_adj::tape::BLOCK) + ") != " + std::string(ad_adj::tape::ENTRY) + ") {\n";
  out += cases + "switch (ad_block) {\n";
  for (std::size_t k = first; k < end; ++k) {
    if (backs[k].run == 0) continue;  // in the run of a block before it
    out += cases + "case " + std::to_string(k) + ": {\n";
    addLines(runWayBack(backs, k), lines);
    out += lines + "break;\n" + cases + "}\n";
  }
  addLines(calls, cases);
  out += cases + "}\n" + loop + "}\n";
  out += indent + "}";
  if (lineStart) out += "\n";
  return out;
}

}  // namespace

void writeOutputText(const cfront::Plan& plan, const OutputHead& head, BlockSource& blocks, std::string& out) {
  Skeleton skeleton(plan);
  skeleton.text += "/* The derivative functions of " + commentSafe(head.sourceName) + ", written by zel2c. */\n";
  skeleton.text += plan.configuration;
  skeleton.text += "#define ad_GRAD_MAX " + head.gradMax + "\n";
  skeleton.text += "#include \"" + head.header + ".h\"\n";
  skeleton.text += plan.preamble;
  if (!plan.preamble.empty() && plan.preamble.back() != '\n') skeleton.text += '\n';
  for (const cfront::Function& function : plan.functions) skeleton.addFunction(function);
  if (skeleton.places.size() != plan.statements.size())
    throw cfront::ChainFailure("the plan has " + std::to_string(plan.statements.size()) +
                               " statements but its functions place " + std::to_string(skeleton.places.size()) +
                               " blocks (a fault of the C front end)");

  std::vector<std::string> texts(skeleton.places.size());
  std::vector<WayBack> backs(skeleton.places.size());
  blocks.printBlocks(skeleton.places, texts, backs);
  std::vector<PlacedPiece> pieces;
  for (const Skeleton::Insert& insert : skeleton.inserts)
    pieces.push_back(
        {insert.offset, insert.kind == cfront::Piece::Kind::Block ? insert.block : PlacedPiece::NOT_A_BLOCK});
  joinRecordRuns(skeleton.text, pieces, texts, backs);

  std::size_t size = out.size() + skeleton.text.size();
  for (const std::string& block : texts) size += block.size();
  out.reserve(size);
  std::size_t pos = 0;
  for (const Skeleton::Insert& insert : skeleton.inserts) {
    out.append(skeleton.text, pos, insert.offset - pos);
    if (insert.kind == cfront::Piece::Kind::Block)
      out += texts[insert.block];
    else
      out += wayBack(backs, insert.first, insert.end, insert.indent, insert.lineStart, insert.calls);
    pos = insert.offset;
  }
  out.append(skeleton.text, pos, std::string::npos);
}

}  // namespace zel2c
