// Naming the statement whose block is wrong (see fault_location.h).
#include "check/fault_location.h"

#include <map>
#include <sstream>

#include <zel/support/whole_file.h>
#include "cfront/c_text.h"
#include "run_stage.h"

namespace adjoint_c {
namespace {

struct Place {
  std::string function;
  std::size_t offset = 0;  // in SOURCE: where the C statement begins
};

// The place of each statement (by its index in statements.zel, from 1, as
// zelcheck numbers them): the function whose Block piece names it, and
// where the plan says its C statement begins.
std::map<std::size_t, Place> statementPlaces(const cfront::Plan& plan) {
  std::map<std::size_t, Place> places;
  for (const cfront::Function& function : plan.functions)
    for (const cfront::Edit& edit : function.edits)
      for (const cfront::Piece& piece : edit.pieces)
        if (piece.kind == cfront::Piece::Kind::Block && piece.statement < plan.statementOffsets.size())
          places[piece.statement + 1] = Place{function.name, plan.statementOffsets[piece.statement]};
  return places;
}

// "statement 3 (line 4) s: D(s) expected ...": 3, and "s: D(s) expected ...".
bool differingStatement(const std::string& line, std::size_t& index, std::string& what) {
  std::istringstream in(line);
  std::string word, lineWord;
  if (!(in >> word >> index >> lineWord) || word != "statement") return false;
  const std::size_t close = line.find(") ");
  if (close == std::string::npos) return false;
  what = line.substr(close + 2);
  return what.find(": not checked") == std::string::npos;
}

}  // namespace

std::string locateFault(const StagePaths& stages, const WorkFolder& work, const cfront::Plan& plan) {
  const std::string report = work.file("zelcheck.txt");
  runStage(stages.zelcheck, {work.file(STATEMENTS_FILE), work.file(GENERATED_FILE)}, report);
  std::string text, problem;
  if (!zel::readWholeFile(report, text, problem)) return "adjoint-c: zelcheck gave no report: " + problem + "\n";
  const std::map<std::size_t, Place> places = statementPlaces(plan);
  std::string found;
  std::istringstream lines(text);
  std::string line, what;
  std::size_t index = 0;
  bool summary = false;  // zelcheck's last line, "N statements: ...", once it could check
  while (std::getline(lines, line)) {
    summary = summary || line.find(" statements: ") != std::string::npos;
    if (!differingStatement(line, index, what)) continue;
    const auto place = places.find(index);
    if (place == places.end()) continue;
    unsigned row = 0, column = 0;
    cfront::lineColumn(plan.source, place->second.offset, row, column);
    found += plan.sourcePath + ":" + std::to_string(row) + ":" + std::to_string(column) +
             ": the block of this statement is wrong (in " + place->second.function + "): " + what + "\n";
  }
  if (!found.empty()) return found;
  if (!summary) return "adjoint-c: zelcheck could not check the generated blocks (its message above)\n";
  return "adjoint-c: zelcheck finds every generated block right: the fault lies in the chain's control flow "
         "or the back end (zel2c)\n";
}

}  // namespace adjoint_c
