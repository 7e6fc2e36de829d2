// The stages' messages as adjoint-c passes them on (see stage_messages.h).
#include "stage_messages.h"

#include <cstddef>
#include <sstream>

#include "cfront/c_text.h"
#include "cfront/chain_failure.h"

namespace adjoint_c {
namespace {

// STATEMENTS.zel holds the bindings on its first line, then statement k
// on line k + 2 (c2zel/statements_file.h).
constexpr unsigned FIRST_STATEMENT_LINE = 2;

// Whether line is "FILE: error: TEXT" with one of the texts of running
// out of memory.
bool saysOutOfMemory(const std::string& line, const std::string& file) {
  for (const char* text : {cfront::OUT_OF_MEMORY_WHILE_PARSING, cfront::OUT_OF_MEMORY})
    if (line == file + ": error: " + text) return true;
  return false;
}

// Reads a number of digits at text[at], moving at past them; 0 when none.
unsigned numberAt(const std::string& text, std::size_t& at) {
  unsigned n = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') n = n * 10 + static_cast<unsigned>(text[at++] - '0');
  return n;
}

// "SOURCE:LINE:COL" of the C statement of a ZEL statement, "" when the
// plan has no such statement.
std::string placeOf(const cfront::Plan& plan, std::size_t statement, const std::string& source) {
  if (statement >= plan.statementOffsets.size() || plan.statementOffsets[statement] > plan.source.size()) return "";
  unsigned line = 0, column = 0;
  cfront::lineColumn(plan.source, plan.statementOffsets[statement], line, column);
  return source + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// "adjoint: STATEMENTS:LINE:COL: REST" said at its C statement, or line
// as it is when it names no statement of the plan.
std::string placedInSource(const std::string& line, const std::string& statements, const std::string& source,
                           const cfront::Plan& plan) {
  const std::string placed = "adjoint: " + statements + ":";
  if (line.compare(0, placed.size(), placed) != 0) return line;
  std::size_t at = placed.size();
  const unsigned zelLine = numberAt(line, at);
  if (at >= line.size() || line[at] != ':') return line;
  ++at;
  numberAt(line, at);
  if (line.compare(at, 2, ": ") != 0 || zelLine < FIRST_STATEMENT_LINE) return line;
  const std::string place = placeOf(plan, zelLine - FIRST_STATEMENT_LINE, source);
  if (place.empty()) return line;
  const std::string rest = line.substr(at + 2);
  if (rest == std::string("error: ") + cfront::OUT_OF_MEMORY) return "adjoint-c: " + place + ": " + rest;
  return place + ": " + rest;
}

// "zel2c: GENERATED:LINE: block K (in F): TEXT" said at the C statement of
// block K, or line as it is.
std::string blockPlacedInSource(const std::string& line, const std::string& generated, const std::string& source,
                                const cfront::Plan& plan) {
  const std::string placed = "zel2c: " + generated + ":";
  if (line.compare(0, placed.size(), placed) != 0) return line;
  std::size_t at = placed.size();
  numberAt(line, at);
  if (line.compare(at, 8, ": block ") != 0) return line;
  at += 8;
  const std::size_t block = numberAt(line, at);
  const std::size_t close = line.find("): ", at);
  if (block == 0 || line.compare(at, 5, " (in ") != 0 || close == std::string::npos) return line;
  const std::string place = placeOf(plan, block - 1, source);
  if (place.empty()) return line;
  return place + ": error: zel2c cannot write this statement's block in C (block " + std::to_string(block) + ", in " +
         line.substr(at + 5, close - at - 5) + "): " + line.substr(close + 3);
}

}  // namespace

bool saysAStatementIsLeftOut(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(": error: ") != std::string::npos) return true;
  return false;
}

std::string frontEndMessages(const std::string& text, const std::string& source) {
  std::istringstream lines(text);
  std::string out;
  for (std::string line; std::getline(lines, line);)
    out += (saysOutOfMemory(line, source) ? "adjoint-c: " : "") + line + "\n";
  return out;
}

std::string generatorMessages(const std::string& text, const std::string& statements, const std::string& source,
                              const cfront::Plan* plan) {
  std::istringstream lines(text);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (saysOutOfMemory(line, "adjoint: " + statements))
      out += "adjoint-c: " + source + ": error: " + cfront::OUT_OF_MEMORY + "\n";
    else
      out += (plan ? placedInSource(line, statements, source, *plan) : line) + "\n";
  }
  return out;
}

std::string backEndMessages(const std::string& text, const std::string& generated, const std::string& source,
                            const cfront::Plan* plan) {
  std::istringstream lines(text);
  std::string out;
  for (std::string line; std::getline(lines, line);)
    out += (plan ? blockPlacedInSource(line, generated, source, *plan) : line) + "\n";
  return out;
}

}  // namespace adjoint_c
