// The check of a whole pair of files; see checker.h and pairing.h.
#include "checker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

#include <zel/module.h>
#include "block_evaluator.h"
#include "dual_reference.h"
#include "pairing.h"
#include "tree_file.h"

namespace zelcheck {

namespace {

// Why a statement was not checked; the summary counts them in this order.
enum Reason { LEFT_OUT, NOT_EVALUABLE, DIVISION_BY_ZERO, NOT_FINITE, REASONS };
const char* const REASON_TEXT[REASONS] = {"left out", "not evaluable", "division by zero at every point tried",
                                          "values not finite at every point tried"};

struct Statement {
  ZEL* tree = nullptr;
  long index = 0;  // from 1, in file order
  long line = 0;
  StatementShape shape;
};

struct Block {
  ZEL* tree = nullptr;
  long index = 0;
  long line = 0;
  BlockShape shape;
};

bool finite(const ProgramState& state, const std::string& target) {
  auto v = state.values.find(target);
  if (v != state.values.end() && !std::isfinite(v->second)) return false;
  auto d = state.derivatives.find(target);
  if (d != state.derivatives.end())
    for (double x : d->second)
      if (!std::isfinite(x)) return false;
  return true;
}

bool sameVector(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!closeEnough(a[i], b[i])) return false;
  return true;
}

class Checker {
 public:
  Checker(TreeFile& input, TreeFile& generated, const CheckOptions& options)
      : input_(input), generated_(generated), options_(options) {}

  CheckResult run();

 private:
  // Reading.
  bool fill(size_t count);
  bool nextBlock(Block& block);
  void takeBindings(ZEL* bind);
  void fixDirections();

  // Pairing and reports.
  bool placeBlock(Block& block);
  void unpaired(Statement& s);
  void pair(Statement& s, Block& block);
  std::string prefix(const Statement& s) const;
  void finding(const Statement& s, const std::string& text);
  void notChecked(const Statement& s, Reason reason, const std::string& detail);

  // Checks.
  void checkAtPoints(Statement& s, Block& block);
  void checkInProgram(Statement& s, Block& block);
  std::string difference(ProgramState& expected, ProgramState& actual,
                         const std::vector<std::string>& values, const std::vector<std::string>& derivatives);
  void resync(ProgramState& expected, ProgramState& actual, const std::vector<std::string>& values,
              const std::vector<std::string>& derivatives);
  std::string summary() const;

  TreeFile& input_;
  TreeFile& generated_;
  CheckOptions options_;
  int directions_ = 0;  // 0 until fixed
  std::string gradMaxText_;
  bool gradMaxSeen_ = false;

  std::deque<Statement> pending_;
  bool inputDone_ = false;
  long statements_ = 0;
  long blocks_ = 0;

  long agree_ = 0;
  long differ_ = 0;
  long reasons_[REASONS] = {};
  std::string report_;
  std::string error_;

  ProgramState expected_, actual_;                       // one point of one statement
  std::vector<ProgramState> programExpected_, programActual_;  // one per point, with --program
};

void Checker::takeBindings(ZEL* bind) {
  const char* text = bind->getAttr(GRAD_MAX);
  if (text && !gradMaxSeen_) {
    gradMaxText_ = text;
    gradMaxSeen_ = true;
  }
}

// The bindings at the head of GENERATED (a copy of the input's), or else
// those at the head of INPUT, give GRAD_MAX.
void Checker::fixDirections() {
  if (directions_) return;
  if (!gradMaxSeen_) fill(1);
  directions_ = directionsOf(gradMaxSeen_ ? gradMaxText_.c_str() : nullptr);
  for (ProgramState* s : {&expected_, &actual_}) {
    s->gradientSize = directions_;
    s->drawUnknown = true;
  }
  if (options_.program) {
    for (int p = 0; p < options_.points; ++p) {
      ProgramState state;
      state.gradientSize = directions_;
      state.drawUnknown = true;
      state.seed = mixSeed(options_.seed, static_cast<uint64_t>(p));
      programExpected_.push_back(state);
      programActual_.push_back(state);
    }
  }
}

// Reads statements until count are pending or INPUT ends.
bool Checker::fill(size_t count) {
  while (pending_.size() < count && !inputDone_) {
    long line = 0;
    ZEL* tree = input_.next(line);
    if (!tree) {
      inputDone_ = true;
      break;
    }
    if (tree->type() == BIND_T) {
      if (!directions_) takeBindings(tree);
      tree->tfree();
      continue;
    }
    Statement s;
    s.tree = tree;
    s.index = ++statements_;
    s.line = line;
    s.shape = shapeOf(tree);
    // A left-out statement with none waiting before it is done with at
    // once, so that runs of them are never held.
    if (s.shape.form == Form::LeftOut && pending_.empty()) {
      unpaired(s);
      continue;
    }
    pending_.push_back(std::move(s));
  }
  return pending_.size() >= count;
}

bool Checker::nextBlock(Block& block) {
  for (;;) {
    long line = 0;
    ZEL* tree = generated_.next(line);
    if (!tree) return false;
    if (tree->type() == BIND_T) {
      if (!directions_) takeBindings(tree);
      tree->tfree();
      continue;
    }
    block.tree = tree;
    block.index = ++blocks_;
    block.line = line;
    return true;
  }
}

std::string Checker::prefix(const Statement& s) const {
  return "statement " + std::to_string(s.index) + " (line " + std::to_string(s.line) + ") " +
         (s.shape.target.empty() ? std::string("-") : s.shape.target) + ": ";
}

void Checker::finding(const Statement& s, const std::string& text) {
  report_ += prefix(s) + text + "\n";
  ++differ_;
}

void Checker::notChecked(const Statement& s, Reason reason, const std::string& detail) {
  report_ += prefix(s) + "not checked: " + REASON_TEXT[reason] + (detail.empty() ? "" : " (" + detail + ")") + "\n";
  ++reasons_[reason];
}

// A statement that no block went to.
void Checker::unpaired(Statement& s) {
  if (s.shape.form == Form::LeftOut) {
    notChecked(s, LEFT_OUT, s.shape.leftOutBecause);
  } else {
    finding(s, "no block in GENERATED");
    if (options_.program) {  // the next statements see the statement done right
      for (int p = 0; p < options_.points; ++p) {
        try {
          applyReference(s.tree, programExpected_[p]);
        } catch (const std::exception&) {
          continue;
        }
        resync(programExpected_[p], programActual_[p], {s.shape.target}, {s.shape.target});
      }
    }
  }
  s.tree->tfree();
}

bool Checker::placeBlock(Block& block) {
  if (block.tree->type() != STMTS_T) {
    error_ = "zelcheck: the files do not pair: line " + std::to_string(block.line) + " of GENERATED holds " +
             type2Name(block.tree->type()) + ", not a generated block (STMTS_T)";
    return false;
  }
  block.shape = blockShapeOf(block.tree);
  size_t first = SIZE_MAX, match = SIZE_MAX;
  int looked = 0;
  for (size_t i = 0; looked < PAIRING_LOOKAHEAD && fill(i + 1); ++i) {
    if (pending_[i].shape.form == Form::LeftOut) continue;
    if (first == SIZE_MAX) first = i;
    if (fits(block.shape, pending_[i].shape)) {
      match = i;
      break;
    }
    ++looked;
  }
  if (match == SIZE_MAX) match = first;
  if (match == SIZE_MAX) {
    error_ = "zelcheck: the files do not pair: block " + std::to_string(block.index) + " (line " +
             std::to_string(block.line) + " of GENERATED) has no statement of INPUT left to go to";
    return false;
  }
  for (size_t i = 0; i < match; ++i) unpaired(pending_[i]);
  pair(pending_[match], block);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(match) + 1);
  return true;
}

void Checker::pair(Statement& s, Block& block) {
  if (options_.program)
    checkInProgram(s, block);
  else
    checkAtPoints(s, block);
  s.tree->tfree();
  block.tree->tfree();
}

// The first variable, in the order given, whose value or derivative differs;
// "" when none does.
std::string Checker::difference(ProgramState& expected, ProgramState& actual,
                                const std::vector<std::string>& values,
                                const std::vector<std::string>& derivatives) {
  for (size_t k = 0; k < std::max(values.size(), derivatives.size()); ++k) {
    if (k < values.size()) {
      double e = expected.value(values[k]);
      double a = actual.value(values[k]);
      if (!closeEnough(e, a)) return values[k] + " expected " + formatNumber(e) + ", actual " + formatNumber(a);
    }
    if (k < derivatives.size()) {
      const std::vector<double>& e = expected.derivative(derivatives[k]);
      const std::vector<double>& a = actual.derivative(derivatives[k]);
      if (!sameVector(e, a))
        return "D(" + derivatives[k] + ") expected " + formatVector(e) + ", actual " + formatVector(a);
    }
  }
  return "";
}

void Checker::resync(ProgramState& expected, ProgramState& actual, const std::vector<std::string>& values,
                     const std::vector<std::string>& derivatives) {
  for (const std::string& name : values)
    if (!name.empty()) actual.value(name) = expected.value(name);
  for (const std::string& name : derivatives)
    if (!name.empty()) actual.derivative(name) = expected.derivative(name);
}

// Whether every variable either state holds has the same value and
// derivative object in the other: the quick test before difference() finds
// the first that does not, in report order.
bool statesAgree(ProgramState& expected, ProgramState& actual) {
  for (ProgramState* one : {&expected, &actual}) {
    ProgramState* other = one == &expected ? &actual : &expected;
    for (const auto& [name, value] : one->values)
      if (!closeEnough(value, other->value(name))) return false;
    for (const auto& [name, vector] : one->derivatives)
      if (!sameVector(vector, other->derivative(name))) return false;
  }
  return true;
}

// The names to compare: the target first, then every other one either side
// holds, by name.
std::vector<std::string> namesOf(const std::string& target, const ProgramState& a, const ProgramState& b, bool values) {
  std::vector<std::string> names;
  auto add = [&](const auto& map) {
    for (const auto& entry : map)
      if (entry.first != target) names.push_back(entry.first);
  };
  if (values) {
    add(a.values);
    add(b.values);
  } else {
    add(a.derivatives);
    add(b.derivatives);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (!target.empty()) names.insert(names.begin(), target);
  return names;
}

// Each point starts from fresh values drawn for this statement; every
// variable either side touched must agree afterwards.
void Checker::checkAtPoints(Statement& s, Block& block) {
  int checked = 0, divisions = 0, infinite = 0;
  BlockEvaluator evaluator(actual_);
  try {
    evaluator.declare(block.tree);
  } catch (const EvaluationError& e) {
    return finding(s, std::string("block error: ") + e.what());
  }
  for (int p = 0; p < options_.points; ++p) {
    uint64_t seed = mixSeed(mixSeed(options_.seed, static_cast<uint64_t>(s.index)), static_cast<uint64_t>(p));
    expected_.reset(seed);
    actual_.reset(seed);
    try {
      applyReference(s.tree, expected_);
    } catch (const NotEvaluable& e) {
      return notChecked(s, NOT_EVALUABLE, e.what());
    } catch (const DivisionByZero&) {
      ++divisions;
      continue;
    }
    if (!finite(expected_, s.shape.target)) {
      ++infinite;
      continue;
    }
    try {
      evaluator.execute(block.tree);
    } catch (const EvaluationError& e) {
      return finding(s, std::string("block error: ") + e.what());
    }
    if (!statesAgree(expected_, actual_)) {
      return finding(s, difference(expected_, actual_, namesOf(s.shape.target, expected_, actual_, true),
                                   namesOf(s.shape.target, expected_, actual_, false)));
    }
    ++checked;
  }
  if (checked > 0)
    ++agree_;
  else
    notChecked(s, divisions > 0 ? DIVISION_BY_ZERO : NOT_FINITE, "");
}

// One state per point, carried from statement to statement. After a fault
// the variables involved are set right, so that each fault is reported once.
void Checker::checkInProgram(Statement& s, Block& block) {
  int checked = 0, divisions = 0, infinite = 0;
  std::string first;  // the first finding
  for (int p = 0; p < options_.points; ++p) {
    ProgramState& expected = programExpected_[p];
    ProgramState& actual = programActual_[p];
    BlockEvaluator evaluator(actual);
    try {
      applyReference(s.tree, expected);
    } catch (const NotEvaluable& e) {
      // Unknown effect: the block's own result stands on both sides.
      try {
        evaluator.run(block.tree);
      } catch (const EvaluationError&) {
      }
      std::vector<std::string> values(evaluator.writtenValues().begin(), evaluator.writtenValues().end());
      std::vector<std::string> derivatives(evaluator.writtenDerivatives().begin(),
                                           evaluator.writtenDerivatives().end());
      resync(actual, expected, values, derivatives);
      if (p + 1 == options_.points) return notChecked(s, NOT_EVALUABLE, e.what());
      continue;
    } catch (const DivisionByZero&) {
      ++divisions;
      continue;
    }
    if (!finite(expected, s.shape.target)) {
      ++infinite;
      resync(expected, actual, {s.shape.target}, {s.shape.target});
      continue;
    }
    std::string why;
    try {
      evaluator.run(block.tree);
    } catch (const EvaluationError& e) {
      why = std::string("block error: ") + e.what();
    }
    std::vector<std::string> values(evaluator.writtenValues().begin(), evaluator.writtenValues().end());
    std::vector<std::string> derivatives(evaluator.writtenDerivatives().begin(), evaluator.writtenDerivatives().end());
    std::sort(values.begin(), values.end());
    std::sort(derivatives.begin(), derivatives.end());
    values.insert(values.begin(), s.shape.target);
    derivatives.insert(derivatives.begin(), s.shape.target);
    if (why.empty()) why = difference(expected, actual, values, derivatives);
    if (!why.empty()) {
      if (first.empty()) first = why;
      resync(expected, actual, values, derivatives);
    }
    ++checked;
  }
  if (!first.empty())
    finding(s, first);
  else if (checked > 0)
    ++agree_;
  else
    notChecked(s, divisions > 0 ? DIVISION_BY_ZERO : NOT_FINITE, "");
}

std::string Checker::summary() const {
  long notChecked = 0;
  std::string why;
  for (int r = 0; r < REASONS; ++r) {
    if (!reasons_[r]) continue;
    notChecked += reasons_[r];
    why += (why.empty() ? "" : ", ") + std::to_string(reasons_[r]) + " " + REASON_TEXT[r];
  }
  return std::to_string(statements_) + " statements: " + std::to_string(agree_) + " agree, " +
         std::to_string(differ_) + " differ, " + std::to_string(notChecked) + " not checked" +
         (why.empty() ? "" : " (" + why + ")") + "\n";
}

CheckResult Checker::run() {
  CheckResult result;
  Block block;
  bool ok = true;
  while (ok && nextBlock(block)) {
    fixDirections();
    ok = placeBlock(block);
    if (!ok) block.tree->tfree();
  }
  if (ok) {
    fixDirections();
    while (fill(1)) {
      unpaired(pending_.front());
      pending_.pop_front();
    }
  }
  for (Statement& s : pending_) s.tree->tfree();
  pending_.clear();
  if (!ok) {
    result.status = 1;
    result.error = error_ + "\n";
    return result;
  }
  result.report = report_ + summary();
  result.status = differ_ > 0 ? 1 : 0;
  return result;
}

}  // namespace

int directionsOf(const char* gradMax) {
  if (!gradMax || !*gradMax) return DEFAULT_DIRECTIONS;
  for (const char* c = gradMax; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return DEFAULT_DIRECTIONS;
  if (std::string(gradMax).size() > 4) return DEFAULT_DIRECTIONS;
  int n = std::atoi(gradMax);
  return n >= 1 && n <= MAX_DIRECTIONS ? n : DEFAULT_DIRECTIONS;
}

CheckResult checkFiles(const std::string& inputPath, const std::string& generatedPath, const CheckOptions& options) {
  CheckResult result;
  TreeFile input(inputPath);
  TreeFile generated(generatedPath);
  for (auto [file, path] : {std::pair<TreeFile*, const std::string*>{&input, &inputPath}, {&generated, &generatedPath}}) {
    if (!file->ok()) {
      result.status = 1;
      result.error = "zelcheck: cannot open " + *path + " for reading\n";
      return result;
    }
  }
  return Checker(input, generated, options).run();
}

}  // namespace zelcheck
