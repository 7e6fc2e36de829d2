// OUTPUT.c's text from a plan and its blocks; see output_text.h.
#include "output_text.h"

#include "zel2c_error.h"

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

// The leading blanks of the line that out ends in.
std::string currentIndent(const std::string& out) {
  std::size_t start = out.rfind('\n');
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t end = start;
  while (end < out.size() && (out[end] == ' ' || out[end] == '\t')) ++end;
  return out.substr(start, end - start);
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
  throw Error("the plan of " + function.name + " " + what + " (a fault of the C front end)");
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

class FunctionWriter {
 public:
  FunctionWriter(const cfront::Plan& plan, BlockSource& blocks, std::string& out)
      : plan_(plan), blocks_(blocks), out_(out) {}

  void write(const cfront::Function& function) {
    checkEdits(plan_, function);
    out_ += '\n';
    out_ += function.header;
    if (function.header.empty() || !isBlank(function.header.back()))
      out_ += braceSeparator(plan_.source, function.bodyBegin);
    std::size_t pos = function.bodyBegin;
    for (const cfront::Edit& edit : function.edits) {
      out_.append(plan_.source, pos, edit.begin - pos);
      for (const cfront::Piece& piece : edit.pieces) writePiece(function, piece);
      pos = edit.end;
    }
    out_.append(plan_.source, pos, function.bodyEnd - pos);
    out_ += '\n';
  }

  std::size_t blocksWritten() const { return next_; }

 private:
  void writePiece(const cfront::Function& function, const cfront::Piece& piece) {
    if (piece.kind == cfront::Piece::Kind::Text) {
      out_ += piece.text;
      return;
    }
    if (piece.statement != next_ || piece.statement >= plan_.statements.size())
      planFault(function, "names statement " + std::to_string(piece.statement) + " where statement " +
                              std::to_string(next_) + " comes next");
    blocks_.appendBlock(piece.statement, function, currentIndent(out_), out_);
    ++next_;
  }

  const cfront::Plan& plan_;
  BlockSource& blocks_;
  std::string& out_;
  std::size_t next_ = 0;  // the statement whose block comes next
};

}  // namespace

void writeOutputText(const cfront::Plan& plan, const OutputHead& head, BlockSource& blocks, std::string& out) {
  out += "/* The derivative functions of " + commentSafe(head.sourceName) + ", written by zel2c. */\n";
  out += "#define ad_GRAD_MAX " + head.gradMax + "\n";
  out += "#include \"" + head.header + ".h\"\n";
  out += plan.preamble;
  if (!plan.preamble.empty() && plan.preamble.back() != '\n') out += '\n';
  FunctionWriter writer(plan, blocks, out);
  for (const cfront::Function& function : plan.functions) writer.write(function);
  if (writer.blocksWritten() != plan.statements.size())
    throw Error("the plan has " + std::to_string(plan.statements.size()) + " statements but its functions place " +
                std::to_string(writer.blocksWritten()) + " blocks (a fault of the C front end)");
}

}  // namespace zel2c
