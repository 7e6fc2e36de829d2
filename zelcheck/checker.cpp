// The check of a whole pair of files; see checker.h and pairing.h.
//
// Both files are first scanned for their top-level trees (tree_scan.h).
// Then, on several threads, statement i and block i are built side by side
// to learn their shapes, and checked at once when block i fits statement i
// (as in a file the generator wrote); the pairing runs over the shapes
// alone; and only the pairs it makes otherwise are built again and checked.
// With --program the checks run in file order instead, window by window, a
// thread per point. The findings are put together in statement order at
// the end.
#include "checker.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <zel/support/arena.h>
#include <zel/support/large_stack.h>
#include <zel/support/message_form.h>
#include <zel/module/module.h>
#include <zel/support/number_text.h>
#include <zel/support/thread_team.h>
#include <zel/tree/tree_file.h>
#include "block_evaluator.h"
#include "dual_reference.h"
#include "pairing.h"
#include "tree_scan.h"

namespace zelcheck {

namespace {

// Why a statement was not checked; the summary counts them in this order.
enum Reason { LEFT_OUT, NOT_EVALUABLE, DIVISION_BY_ZERO, NOT_FINITE, REASONS };
const char* const REASON_TEXT[REASONS] = {"left out", "not evaluable", "division by zero at every point tried",
                                          "values not finite at every point tried"};

// Statements or blocks handed to a thread at a time, and the most threads.
constexpr size_t BATCH = 256;
constexpr unsigned MAX_THREADS = 16;

// Statements whose trees --program builds at once.
constexpr size_t PROGRAM_WINDOW = 16 * BATCH;

struct Statement {
  const FileTree* span = nullptr;
  long index = 0;  // from 1, in file order
  StatementShape shape;
  long block = -1;  // the block paired with it, or -1
};

struct Block {
  const FileTree* span = nullptr;
  BlockShape shape;
};

// What the check of one statement found.
struct Outcome {
  enum Kind { AGREE, DIFFER, NOT_CHECKED } kind = AGREE;
  Reason reason = LEFT_OUT;
  std::string text;  // what follows the statement's prefix on its line
  bool inBlock = false;  // a difference found by running the statement's block
};

Outcome differ(const std::string& text) { return {Outcome::DIFFER, LEFT_OUT, text, false}; }
Outcome blockDiffers(const std::string& text) { return {Outcome::DIFFER, LEFT_OUT, text, true}; }

Outcome notChecked(Reason reason, const std::string& detail) {
  return {Outcome::NOT_CHECKED, reason,
          std::string("not checked: ") + REASON_TEXT[reason] + (detail.empty() ? "" : " (" + detail + ")")};
}

bool finite(const ProgramState& state, const std::string& target) {
  auto v = state.values.find(target);
  if (v != state.values.end() && !std::isfinite(v->second)) return false;
  auto d = state.derivatives.find(target);
  if (d != state.derivatives.end())
    for (double x : d->second)
      if (!std::isfinite(x)) return false;
  return true;
}

// The scales of a derivative object's components in the reference, when
// its terms cancelled; null otherwise.
const std::vector<double>* cancelledScales(const ProgramState& expected, const std::string& name) {
  auto found = expected.derivativeScales.find(name);
  return found == expected.derivativeScales.end() ? nullptr : &found->second;
}

double cancelledScale(const ProgramState& expected, const std::string& name) {
  auto found = expected.valueScales.find(name);
  return found == expected.valueScales.end() ? 0.0 : found->second;
}

bool sameVector(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>* scales) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!closeEnough(a[i], b[i], scales && i < scales->size() ? (*scales)[i] : 0.0)) return false;
  return true;
}

// Whether every variable either state holds has the same value and
// derivative object in the other: the quick test before difference() finds
// the first that does not, in report order.
bool statesAgree(ProgramState& expected, ProgramState& actual) {
  for (ProgramState* one : {&expected, &actual}) {
    ProgramState* other = one == &expected ? &actual : &expected;
    for (const auto& [name, value] : one->values)
      if (!closeEnough(value, other->value(name), cancelledScale(expected, name))) return false;
    for (const auto& [name, vector] : one->derivatives)
      if (!sameVector(vector, other->derivative(name), cancelledScales(expected, name))) return false;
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

// The first variable whose value or derivative differs.
struct Difference {
  std::string text;        // "" when none differs
  std::string derivative;  // the variable, when its derivative object differs
  size_t component = 0;    // the component that differs most, then
};

// The first variable, in the order given, whose value or derivative differs.
Difference difference(ProgramState& expected, ProgramState& actual, const std::vector<std::string>& values,
                      const std::vector<std::string>& derivatives) {
  for (size_t k = 0; k < std::max(values.size(), derivatives.size()); ++k) {
    if (k < values.size()) {
      double e = expected.value(values[k]);
      double a = actual.value(values[k]);
      if (!closeEnough(e, a, cancelledScale(expected, values[k])))
        return {values[k] + " expected " + formatNumber(e) + ", actual " + formatNumber(a), "", 0};
    }
    if (k < derivatives.size()) {
      const std::vector<double>& e = expected.derivative(derivatives[k]);
      const std::vector<double>& a = actual.derivative(derivatives[k]);
      if (!sameVector(e, a, cancelledScales(expected, derivatives[k]))) {
        size_t worst = 0;
        for (size_t i = 1; i < e.size() && i < a.size(); ++i)
          if (!(std::fabs(e[i] - a[i]) <= std::fabs(e[worst] - a[worst]))) worst = i;
        return {"D(" + derivatives[k] + ") " + formatVectors(e, a), derivatives[k], worst};
      }
    }
  }
  return {};
}

// Sets the named variables of to as they are in from.
void copyVariables(ProgramState& from, ProgramState& to, const std::vector<std::string>& values,
                   const std::vector<std::string>& derivatives) {
  for (const std::string& name : values)
    if (!name.empty()) {
      to.value(name) = from.value(name);
      to.valueScales.erase(name);
    }
  for (const std::string& name : derivatives)
    if (!name.empty()) {
      to.derivative(name) = from.derivative(name);
      to.derivativeScales.erase(name);
    }
}

ProgramState drawingState(int directions, uint64_t seed) {
  ProgramState state;
  state.gradientSize = directions;
  state.drawUnknown = true;
  state.seed = seed;
  return state;
}

// A tree built from its span (when wanted), freed when the holder goes.
// Built inside a statement arena (inArena), it goes with the arena instead,
// all at once.
class Built {
 public:
  Built(const ScannedFile& file, const FileTree& span, std::string& buffer, bool inArena = false)
      : tree_(file.build(span, buffer)), inArena_(inArena) {}
  // From the text of a stretch of trees read from base on (ReadStretch).
  Built(ZEL* tree, bool inArena) : tree_(tree), inArena_(inArena) {}
  ~Built() {
    if (tree_ && !inArena_) tree_->tfree();
  }
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
  ZEL* get() const { return tree_; }

 private:
  ZEL* tree_;
  bool inArena_;
};

// Each point starts from fresh values drawn for this statement; every
// variable either side touched must agree afterwards.
// What the bindings say of the compiled code: the length of the derivative
// objects and the assembly routines the run-time library has.
struct Contract {
  int directions = DEFAULT_DIRECTIONS;
  int maxArity = -1;
  std::string arityText;
};

// Which term of a derivative object that differs is off: the statement and
// its block run once more with a derivative object per variable that either
// mentions, each a unit vector of its own, so that each component of the
// result is the partial by one variable. Names the variable whose partial
// differs most, or "" when none differs (the fault only shows in the
// numbers of a point).
std::string termOff(const Statement& s, const BlockShape& shape, ZEL* stmt, ZEL* block, const Contract& contract,
                    uint64_t seed, const std::string& variable) {
  std::vector<std::string> names = shape.derivatives;
  names.insert(names.end(), s.shape.activeReads.begin(), s.shape.activeReads.end());
  names.push_back(s.shape.target);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.size() > static_cast<size_t>(MAX_DIRECTIONS)) return "";
  ProgramState expected = drawingState(static_cast<int>(names.size()), seed);
  for (size_t j = 0; j < names.size(); ++j) {
    std::vector<double> unit(names.size(), 0.0);
    unit[j] = 1.0;
    expected.derivatives[names[j]] = unit;
  }
  ProgramState actual = expected;
  BlockEvaluator evaluator(actual);
  evaluator.allowInputs(inputTemporaries(stmt));
  evaluator.setMaxArity(contract.maxArity, contract.arityText);
  try {
    applyReference(stmt, expected);
    evaluator.run(block);
  } catch (const std::exception&) {
    return "";
  }
  const std::vector<double>& e = expected.derivative(variable);
  const std::vector<double>& a = actual.derivative(variable);
  size_t worst = names.size();
  for (size_t j = 0; j < names.size() && j < e.size() && j < a.size(); ++j)
    if (!closeEnough(e[j], a[j]) && (worst == names.size() || std::fabs(e[j] - a[j]) > std::fabs(e[worst] - a[worst])))
      worst = j;
  if (worst == names.size()) return "";
  return "the term of D(" + names[worst] + ") has partial " + formatNumber(a[worst]) + ", not " +
         formatNumber(e[worst]);
}

// A difference with the term that is off, or else, for a vector of a few
// components, the component that is off most.
std::string described(const Difference& d, const Statement& s, const BlockShape& shape, ZEL* stmt, ZEL* block,
                      const Contract& contract, uint64_t seed) {
  if (d.derivative.empty()) return d.text;
  std::string term = termOff(s, shape, stmt, block, contract, seed, d.derivative);
  if (!term.empty()) return d.text + ": " + term;
  if (contract.directions > 1 && static_cast<size_t>(contract.directions) <= SHOWN_COMPONENTS)
    return d.text + ": component " + std::to_string(d.component) + " is off most";
  return d.text;
}

Outcome checkAtPoints(const Statement& s, const BlockShape& shape, ZEL* stmt, ZEL* block, const CheckOptions& options,
                      const Contract& contract, ProgramState& expected, ProgramState& actual) {
  int directions = contract.directions;
  int checked = 0, divisions = 0;
  expected.gradientSize = actual.gradientSize = directions;
  expected.drawUnknown = actual.drawUnknown = true;
  BlockEvaluator evaluator(actual);
  evaluator.allowInputs(inputTemporaries(stmt));
  evaluator.setMaxArity(contract.maxArity, contract.arityText);
  try {
    evaluator.declare(block);
  } catch (const EvaluationError& e) {
    return blockDiffers(std::string("block error: ") + e.what());
  }
  for (int p = 0; p < options.points; ++p) {
    uint64_t seed = mixSeed(mixSeed(options.seed, static_cast<uint64_t>(s.index)), static_cast<uint64_t>(p));
    if (p == 0) {
      expected.reset(seed);
      actual.reset(seed);
    } else {
      expected.redraw(seed);
      actual.redraw(seed);
    }
    try {
      applyReference(stmt, expected);
    } catch (const NotEvaluable& e) {
      return notChecked(NOT_EVALUABLE, e.what());
    } catch (const DivisionByZero&) {
      ++divisions;
      continue;
    }
    if (!finite(expected, s.shape.target)) continue;
    try {
      evaluator.execute(block);
    } catch (const EvaluationError& e) {
      return blockDiffers(std::string("block error: ") + e.what());
    }
    if (!statesAgree(expected, actual))
      return blockDiffers(described(difference(expected, actual, namesOf(s.shape.target, expected, actual, true),
                                               namesOf(s.shape.target, expected, actual, false)),
                                    s, shape, stmt, block, contract, seed));
    ++checked;
  }
  if (checked > 0) return {};
  return notChecked(divisions > 0 ? DIVISION_BY_ZERO : NOT_FINITE, "");
}

// One state per point, carried from statement to statement. After a fault
// the variables involved are set right, so that each fault is reported once.
class ProgramRun {
 public:
  ProgramRun(const CheckOptions& options, const Contract& contract) : points_(options.points), contract_(contract) {
    for (int p = 0; p < points_; ++p) {
      expected_.push_back(drawingState(contract.directions, mixSeed(options.seed, static_cast<uint64_t>(p))));
      actual_.push_back(expected_.back());
    }
  }

  int points() const { return points_; }

  // Room for about this many variables in every state, so that the tables
  // do not grow step by step.
  void reserve(size_t variables) {
    for (auto* states : {&expected_, &actual_})
      for (ProgramState& state : *states) {
        state.values.reserve(variables);
        state.derivatives.reserve(variables);
      }
  }

  // Empties the state of point p (its tables are large: the points empty
  // theirs side by side).
  void release(int p) {
    expected_[static_cast<size_t>(p)] = ProgramState();
    actual_[static_cast<size_t>(p)] = ProgramState();
  }

  // What one point found at a statement; each point is a run of the program
  // of its own, so the points may run side by side, each on its own thread.
  struct PointResult {
    enum Kind { AGREE, DIFFER, NOT_EVALUABLE, DIVISION, NOT_FINITE } kind = AGREE;
    std::string text;
  };
  PointResult checkPoint(int p, const Statement& s, const BlockShape& shape, ZEL* stmt, ZEL* block,
                         const std::vector<std::string>& inputs);
  static Outcome merge(const std::vector<PointResult>& results);

  // A statement without its block: the next statements see it done right.
  void doneRight(int p, const Statement& s, ZEL* stmt) {
    try {
      applyReference(stmt, expected_[static_cast<size_t>(p)]);
    } catch (const std::exception&) {
      return;
    }
    copyVariables(expected_[static_cast<size_t>(p)], actual_[static_cast<size_t>(p)], {s.shape.target},
                  {s.shape.target});
  }

 private:
  int points_;
  Contract contract_;
  std::vector<ProgramState> expected_, actual_;
};

ProgramRun::PointResult ProgramRun::checkPoint(int p, const Statement& s, const BlockShape& shape, ZEL* stmt,
                                               ZEL* block, const std::vector<std::string>& inputs) {
  ProgramState& expected = expected_[static_cast<size_t>(p)];
  ProgramState& actual = actual_[static_cast<size_t>(p)];
  BlockEvaluator evaluator(actual);
  evaluator.allowInputs(inputs);
  evaluator.setMaxArity(contract_.maxArity, contract_.arityText);
  try {
    applyReference(stmt, expected);
  } catch (const NotEvaluable& e) {
    // Unknown effect: the block's own result stands on both sides.
    try {
      evaluator.run(block);
    } catch (const EvaluationError&) {
    }
    std::vector<std::string> values(evaluator.writtenValues().begin(), evaluator.writtenValues().end());
    std::vector<std::string> derivatives(evaluator.writtenDerivatives().begin(), evaluator.writtenDerivatives().end());
    copyVariables(actual, expected, values, derivatives);
    return {PointResult::NOT_EVALUABLE, e.what()};
  } catch (const DivisionByZero&) {
    return {PointResult::DIVISION, ""};
  }
  if (!finite(expected, s.shape.target)) {
    copyVariables(expected, actual, {s.shape.target}, {s.shape.target});
    return {PointResult::NOT_FINITE, ""};
  }
  std::string why;
  try {
    evaluator.run(block);
  } catch (const EvaluationError& e) {
    why = std::string("block error: ") + e.what();
  }
  std::vector<std::string> values(evaluator.writtenValues().begin(), evaluator.writtenValues().end());
  std::vector<std::string> derivatives(evaluator.writtenDerivatives().begin(), evaluator.writtenDerivatives().end());
  std::sort(values.begin(), values.end());
  std::sort(derivatives.begin(), derivatives.end());
  values.insert(values.begin(), s.shape.target);
  derivatives.insert(derivatives.begin(), s.shape.target);
  if (why.empty()) {
    Difference d = difference(expected, actual, values, derivatives);
    if (!d.text.empty())
      why = described(d, s, shape, stmt, block, contract_, mixSeed(expected.seed, static_cast<uint64_t>(s.index)));
  }
  if (why.empty()) return {PointResult::AGREE, ""};
  copyVariables(expected, actual, values, derivatives);
  return {PointResult::DIFFER, why};
}

// The statement's outcome from its points, in point order: not evaluable
// when the last point was not; else the first difference; else agreeing
// when some point was checked.
Outcome ProgramRun::merge(const std::vector<PointResult>& results) {
  if (!results.empty() && results.back().kind == PointResult::NOT_EVALUABLE)
    return notChecked(NOT_EVALUABLE, results.back().text);
  bool checked = false, divisions = false;
  for (const PointResult& r : results) {
    if (r.kind == PointResult::DIFFER) return blockDiffers(r.text);
    checked = checked || r.kind == PointResult::AGREE;
    divisions = divisions || r.kind == PointResult::DIVISION;
  }
  if (checked) return {};
  return notChecked(divisions ? DIVISION_BY_ZERO : NOT_FINITE, "");
}

unsigned threadCount(size_t count) {
  unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  size_t batches = (count + BATCH - 1) / BATCH;
  return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>({hardware, MAX_THREADS, batches})));
}

// Runs work(begin, end, worker) over [0, count) in batches, on a team of up
// to threads threads with large stacks (the checks recurse into trees as
// deep as the reader admits); worker numbers the thread from 0, the caller
// being 0. Threads that cannot be made leave their batches to the others.
void parallelFor(size_t count, unsigned threads, const std::function<void(size_t, size_t, unsigned)>& work,
                 size_t batch = BATCH) {
  std::atomic<size_t> next{0};
  std::atomic<unsigned> workers{1};
  auto run = [&](unsigned worker) {
    for (size_t begin = next.fetch_add(batch); begin < count; begin = next.fetch_add(batch))
      work(begin, std::min(count, begin + batch), worker);
  };
  zel::ThreadTeam team(static_cast<int>(threads));
  if (threads > 1) team.begin([&] { run(workers.fetch_add(1)); });
  run(0);  // the calling thread has a large stack too
  team.wait();
}

class Checker {
 public:
  Checker(const ScannedFile& input, const ScannedFile& generated, const CheckOptions& options)
      : input_(input), generated_(generated), options_(options) {}

  CheckResult run();

 private:
  // The bindings at the head of a file, before its first other tree.
  struct HeadBindings {
    bool any = false;
    std::string gradMax, declaredGradMax, maxArity;
    bool hasGradMax = false, hasDeclared = false, hasMaxArity = false;
  };
  HeadBindings headBindings(const ScannedFile& file) const;
  void takeBindings();
  void learnShapes(unsigned threads);
  bool pairAll(std::string& error);
  long errorLine_ = 0;  // the line of GENERATED that pairAll's error is about
  void checkAll(unsigned threads);

 public:
  struct Window;
  void checkWindow(ProgramRun& program, Window& window, unsigned pointThreads);

 private:
  void buildWindow(Window& window, size_t w0, size_t w1, unsigned threads);
  void freeWindow(Window& window, unsigned threads);
  void checkProgram(unsigned threads);
  std::string prefix(const Statement& s) const;
  Contract contract() const { return {directions_, maxArity_, arityText_}; }

  const ScannedFile& input_;
  const ScannedFile& generated_;
  CheckOptions options_;
  int directions_ = DEFAULT_DIRECTIONS;
  int maxArity_ = -1;
  std::string arityText_ = "GRAD_MAX_ARITY absent";

  std::vector<Statement> statements_;
  std::vector<Block> blocks_;
  std::vector<Outcome> outcomes_;  // one per statement
  std::vector<char> checkedEarly_;  // per statement: outcomes_ holds its check with the block of its index
};

Checker::HeadBindings Checker::headBindings(const ScannedFile& file) const {
  HeadBindings head;
  std::string buffer;
  for (const FileTree& span : file.trees()) {
    if (span.type != BIND_T) break;
    Built bind(file, span, buffer);
    if (!bind.get()) continue;
    head.any = true;
    auto take = [&](const char* name, std::string& text, bool& has) {
      if (const char* value = attrText(bind.get(), name)) {
        text = value;
        has = true;
      }
    };
    take(GRAD_MAX, head.gradMax, head.hasGradMax);
    take("AD_CONST_ad_GRAD_MAX", head.declaredGradMax, head.hasDeclared);
    take(GRAD_MAX_ARITY, head.maxArity, head.hasMaxArity);
  }
  return head;
}

// The length of the derivative objects is that of the constant ad_GRAD_MAX
// that GENERATED declares, as the compiled code has it (AD_CONST_ad_GRAD_MAX
// = "typename=... default=N"), or else GRAD_MAX, of GENERATED or else of
// INPUT. GRAD_MAX_ARITY, which says which routines the run-time library has,
// comes from GENERATED's bindings (which the generator copies from INPUT's),
// or from INPUT's when GENERATED has none.
void Checker::takeBindings() {
  HeadBindings generated = headBindings(generated_);
  HeadBindings input = headBindings(input_);
  size_t declared = generated.declaredGradMax.find("default=");
  if (generated.hasDeclared && declared != std::string::npos) {
    std::string value = generated.declaredGradMax.substr(declared + 8);
    directions_ = directionsOf(value.substr(0, value.find(' ')).c_str());
  } else if (generated.hasGradMax) {
    directions_ = directionsOf(generated.gradMax.c_str());
  } else if (input.hasGradMax) {
    directions_ = directionsOf(input.gradMax.c_str());
  }
  const HeadBindings& arity = generated.any ? generated : input;
  if (arity.hasMaxArity) {
    maxArity_ = textToInt(arity.maxArity.c_str());
    arityText_ = "GRAD_MAX_ARITY = " + arity.maxArity;
  }
}

// Statement i and block i are built side by side. Most often block i is
// statement i's (the generator writes one block per statement, in order),
// so when it fits, the pair is checked at once, with the trees in hand; the
// outcome stands when the pairing agrees (not with --program, whose checks
// run in order).
// The text of the trees of a batch, read at once: from the first one's
// start to the last one's end (they follow each other in the file).
struct Stretch {
  std::string text;
  uint64_t base = 0;
  bool ok = false;
};

template <typename Item>
void readStretch(const ScannedFile& file, const std::vector<Item>& items, size_t begin, size_t end, Stretch& out) {
  out.ok = false;
  end = std::min(end, items.size());
  if (begin >= end) return;
  out.base = items[begin].span->begin;
  out.ok = file.read(out.base, items[end - 1].span->end, out.text);
}

void Checker::learnShapes(unsigned threads) {
  std::vector<Stretch> stretches(2 * threads);
  std::vector<ProgramState> states(2 * threads);
  checkedEarly_.assign(statements_.size(), 0);
  outcomes_.resize(statements_.size());
  const bool early = !options_.program;
  parallelFor(std::max(statements_.size(), blocks_.size()), threads, [&](size_t begin, size_t end, unsigned w) {
    Stretch& inputText = stretches[2 * w];
    Stretch& generatedText = stretches[2 * w + 1];
    readStretch(input_, statements_, begin, end, inputText);
    readStretch(generated_, blocks_, begin, end, generatedText);
    for (size_t i = begin; i < end; ++i) {
      zel::StatementArena arena;
      ZEL* stmt = nullptr;
      ZEL* block = nullptr;
      Built stmtTree(i < statements_.size() && inputText.ok
                         ? input_.buildIn(inputText.text, inputText.base, *statements_[i].span)
                         : nullptr,
                     true);
      if ((stmt = stmtTree.get())) statements_[i].shape = shapeOf(stmt);
      Built blockTree(i < blocks_.size() && generatedText.ok
                          ? generated_.buildIn(generatedText.text, generatedText.base, *blocks_[i].span)
                          : nullptr,
                      true);
      if ((block = blockTree.get()) && block->type() == STMTS_T) blocks_[i].shape = blockShapeOf(block);
      if (early && stmt && block && block->type() == STMTS_T && statements_[i].shape.form != Form::LeftOut &&
          fits(blocks_[i].shape, statements_[i].shape)) {
        outcomes_[i] = checkAtPoints(statements_[i], blocks_[i].shape, stmt, block, options_, contract(),
                                     states[2 * w], states[2 * w + 1]);
        checkedEarly_[i] = 1;
      }
    }
  });
}

// Every tree of GENERATED must be a block; the blocks go to the statements
// as pairing.h says. When there are more blocks than statements, the
// message names the first block that does not fit the statement it would
// have gone to in file order, or else the first block left over.
bool Checker::pairAll(std::string& error) {
  for (const Block& block : blocks_) {
    if (block.span->type != STMTS_T) {
      error = "zelcheck: the files do not pair: line " + std::to_string(block.span->line) + " of GENERATED holds " +
              type2Name(block.span->type) + ", not a generated block (STMTS_T)";
      errorLine_ = block.span->line;
      return false;
    }
  }
  std::vector<const BlockShape*> blocks;
  std::vector<const StatementShape*> statements;
  for (const Block& block : blocks_) blocks.push_back(&block.shape);
  for (const Statement& statement : statements_) statements.push_back(&statement.shape);
  Pairing pairing = pairBlocks(blocks, statements);
  if (pairing.unpaired == SIZE_MAX) {
    for (size_t b = 0; b < blocks_.size(); ++b) statements_[pairing.statementOf[b]].block = static_cast<long>(b);
    return true;
  }
  auto blockName = [&](size_t b) {
    return "block " + std::to_string(b + 1) + " (line " + std::to_string(blocks_[b].span->line) + " of GENERATED)";
  };
  size_t b = 0;
  for (const Statement& s : statements_) {
    if (s.shape.form == Form::LeftOut) continue;
    std::string why = misfit(blocks_[b].shape, s.shape);
    if (!why.empty()) {
      error = "zelcheck: the files do not pair: " + blockName(b) + " does not fit statement " +
              std::to_string(s.index) + " (line " + std::to_string(s.span->line) + " of INPUT): " + why +
              "; there are more blocks than statements";
      errorLine_ = blocks_[b].span->line;
      return false;
    }
    if (++b == blocks_.size()) break;
  }
  error = "zelcheck: the files do not pair: " + blockName(b) + " has no statement of INPUT left to go to";
  errorLine_ = blocks_[b].span->line;
  return false;
}

// The statements of a window of --program, with their trees.
struct Checker::Window {
  size_t w0 = 0, w1 = 0;
  std::vector<ZEL*> stmts, blocks;
  std::vector<std::vector<std::string>> inputs;
  std::vector<std::vector<ProgramRun::PointResult>> results;
};

// Builds the trees of statements w0 to w1 and of their blocks, a batch at a
// time on all threads, each batch read with one read per file (a batch's
// blocks follow each other in GENERATED, as its statements in INPUT).
void Checker::buildWindow(Window& window, size_t w0, size_t w1, unsigned threads) {
  window.w0 = w0;
  window.w1 = w1;
  window.stmts.assign(w1 - w0, nullptr);
  window.blocks.assign(w1 - w0, nullptr);
  window.inputs.assign(w1 - w0, {});
  parallelFor(w1 - w0, threads, [&](size_t begin, size_t end, unsigned) {
    Stretch inputText, generatedText;
    readStretch(input_, statements_, w0 + begin, w0 + end, inputText);
    long first = -1, last = -1;
    for (size_t i = w0 + begin; i < w0 + end; ++i)
      if (statements_[i].block >= 0) {
        if (first < 0) first = statements_[i].block;
        last = statements_[i].block;
      }
    if (first >= 0) readStretch(generated_, blocks_, static_cast<size_t>(first), static_cast<size_t>(last) + 1, generatedText);
    for (size_t k = begin; k < end; ++k) {
      const Statement& s = statements_[w0 + k];
      if (s.shape.form == Form::LeftOut || !inputText.ok) continue;
      window.stmts[k] = input_.buildIn(inputText.text, inputText.base, *s.span);
      if (window.stmts[k]) window.inputs[k] = inputTemporaries(window.stmts[k]);
      if (s.block >= 0 && generatedText.ok)
        window.blocks[k] =
            generated_.buildIn(generatedText.text, generatedText.base, *blocks_[static_cast<size_t>(s.block)].span);
    }
  });
}

// Each point runs the window's statements in order on a thread of its own;
// the trees are only read.
void Checker::checkWindow(ProgramRun& program, Window& window, unsigned pointThreads) {
  size_t points = static_cast<size_t>(program.points());
  window.results.assign(window.w1 - window.w0, std::vector<ProgramRun::PointResult>(points));
  parallelFor(points, pointThreads, [&](size_t begin, size_t end, unsigned) {
    for (size_t p = begin; p < end; ++p)
      for (size_t k = 0; k < window.w1 - window.w0; ++k) {
        const Statement& s = statements_[window.w0 + k];
        if (!window.stmts[k]) continue;
        if (s.block < 0)
          program.doneRight(static_cast<int>(p), s, window.stmts[k]);
        else if (window.blocks[k])
          window.results[k][p] = program.checkPoint(static_cast<int>(p), s, blocks_[static_cast<size_t>(s.block)].shape,
                                                    window.stmts[k], window.blocks[k], window.inputs[k]);
      }
  }, 1);
}

struct WindowCheck {
  Checker* checker;
  ProgramRun* program;
  Checker::Window* window;
  unsigned pointThreads;
};

// Frees the trees of a window that has been checked.
void Checker::freeWindow(Window& window, unsigned threads) {
  parallelFor(window.stmts.size(), threads, [&](size_t begin, size_t end, unsigned) {
    for (size_t k = begin; k < end; ++k)
      for (ZEL* tree : {window.stmts[k], window.blocks[k]})
        if (tree) tree->tfree();
  });
  window = Window{};
}

// With --program the checks run in order, window by window; while one
// window is checked (on a thread per point), the trees of the next one are
// built, and those of the one before freed, on the other threads.
void Checker::checkProgram(unsigned threads) {
  ProgramRun program(options_, contract());
  unsigned pointThreads = static_cast<unsigned>(std::min<size_t>(
      {static_cast<size_t>(program.points()), MAX_THREADS, std::max(1u, std::thread::hardware_concurrency())}));
  unsigned builders = std::max(1u, threads > pointThreads ? threads - pointThreads : 1u);
  // Most statements assign a variable of their own.
  program.reserve(statements_.size() + 64);
  Window previous, current, next;
  if (!statements_.empty()) buildWindow(current, 0, std::min(statements_.size(), PROGRAM_WINDOW), threads);
  while (current.w0 < current.w1) {
    WindowCheck job{this, &program, &current, pointThreads};
    auto run = [](void* data) -> void* {
      WindowCheck* j = static_cast<WindowCheck*>(data);
      j->checker->checkWindow(*j->program, *j->window, j->pointThreads);
      return nullptr;
    };
    pthread_t checking;
    bool started = startWithLargeStack(run, &job, &checking);
    if (!started) run(&job);
    size_t w0 = current.w1, w1 = std::min(statements_.size(), current.w1 + PROGRAM_WINDOW);
    if (w0 < w1)
      buildWindow(next, w0, w1, builders);
    else
      next = Window{};
    freeWindow(previous, builders);
    if (started) pthread_join(checking, nullptr);
    for (size_t i = current.w0; i < current.w1; ++i) {
      const Statement& s = statements_[i];
      size_t k = i - current.w0;
      outcomes_[i] = s.shape.form == Form::LeftOut ? notChecked(LEFT_OUT, s.shape.leftOutBecause)
                                                   : differ("no block in GENERATED");
      if (current.stmts[k] && s.block >= 0 && current.blocks[k]) outcomes_[i] = ProgramRun::merge(current.results[k]);
    }
    std::swap(previous, current);
    std::swap(current, next);
  }
  freeWindow(previous, threads);
  parallelFor(static_cast<size_t>(program.points()), pointThreads, [&](size_t begin, size_t end, unsigned) {
    for (size_t p = begin; p < end; ++p) program.release(static_cast<int>(p));
  }, 1);
}

void Checker::checkAll(unsigned threads) {
  auto withoutBlock = [](const Statement& s) {
    return s.shape.form == Form::LeftOut ? notChecked(LEFT_OUT, s.shape.leftOutBecause)
                                         : differ("no block in GENERATED");
  };
  std::vector<std::string> buffers(2 * threads);
  if (options_.program) return checkProgram(threads);
  std::vector<ProgramState> states(2 * threads);
  parallelFor(statements_.size(), threads, [&](size_t begin, size_t end, unsigned w) {
    for (size_t i = begin; i < end; ++i) {
      const Statement& s = statements_[i];
      if (s.block < 0) {
        outcomes_[i] = withoutBlock(s);
        continue;
      }
      if (checkedEarly_[i] && s.block == static_cast<long>(i)) continue;
      zel::StatementArena arena;
      Built stmt(input_, *s.span, buffers[2 * w], true);
      Built block(generated_, *blocks_[static_cast<size_t>(s.block)].span, buffers[2 * w + 1], true);
      outcomes_[i] = checkAtPoints(s, blocks_[static_cast<size_t>(s.block)].shape, stmt.get(), block.get(), options_,
                                   contract(), states[2 * w], states[2 * w + 1]);
    }
  });
}

std::string Checker::prefix(const Statement& s) const {
  return "statement " + std::to_string(s.index) + " (line " + std::to_string(s.span->line) + ") " +
         (s.shape.target.empty() ? std::string("-") : s.shape.target) + ": ";
}

CheckResult Checker::run() {
  CheckResult result;
  takeBindings();
  for (const FileTree& span : input_.trees())
    if (span.type != BIND_T) statements_.push_back({&span, static_cast<long>(statements_.size()) + 1, {}, -1});
  for (const FileTree& span : generated_.trees())
    if (span.type != BIND_T) blocks_.push_back({&span, {}});
  unsigned threads = threadCount(std::max(statements_.size(), blocks_.size()));
  learnShapes(threads);
  std::string error;
  if (!pairAll(error)) {
    result.status = 1;
    result.error = error + "\n";
    result.errorLine = errorLine_;
    return result;
  }
  checkAll(threads);
  long agree = 0, differs = 0, reasons[REASONS] = {}, unchecked = 0;
  for (size_t i = 0; i < statements_.size(); ++i) {
    const Outcome& o = outcomes_[i];
    if (o.kind == Outcome::AGREE) {
      ++agree;
      continue;
    }
    result.report += prefix(statements_[i]) + o.text;
    if (o.inBlock)
      result.report += " (block at line " + std::to_string(blocks_[static_cast<size_t>(statements_[i].block)].span->line) +
                       " of GENERATED)";
    result.report += "\n";
    if (o.kind == Outcome::DIFFER) {
      ++differs;
    } else {
      ++reasons[o.reason];
      ++unchecked;
    }
  }
  std::string why;
  for (int r = 0; r < REASONS; ++r)
    if (reasons[r]) why += (why.empty() ? "" : ", ") + std::to_string(reasons[r]) + " " + REASON_TEXT[r];
  result.report += std::to_string(statements_.size()) + " statements: " + std::to_string(agree) + " agree, " +
                   std::to_string(differs) + " differ, " + std::to_string(unchecked) + " not checked" +
                   (why.empty() ? "" : " (" + why + ")") + "\n";
  result.status = differs > 0 ? 1 : 0;
  return result;
}

// The located form of one of zelcheck's messages about path (and a line
// of it, when line is not 0).
std::string located(const std::string& path, long line, const std::string& text) {
  zel::Place place;
  place.file = path.c_str();
  place.line = line;
  return zel::locatedLine(zel::Severity::Error, place, text);
}

// A file the scan found not to be clean text is read with the reader, whose
// own message is given with the file and the line where it stopped.
std::string readerError(const ScannedFile& scanned, const std::string& name) {
  std::FILE* copy = scanned.reopen();
  if (!copy) {
    if (zel::locatedMessages()) return located(name, 0, "cannot read: " + std::string(std::strerror(errno)));
    return "zelcheck: cannot read " + name + "\n";
  }
  zel::TreeFile file(copy);
  long line = 0;
  std::string error;
  try {
    while (ZEL* tree = file.next(line)) tree->tfree();
  } catch (const zel::TreeReadError& e) {
    error = zel::locatedMessages() ? located(name, e.line(), e.what())
                                   : "zelcheck: " + name + ":" + std::to_string(e.line()) + ": " + e.what() + "\n";
  }
  std::fclose(copy);
  if (!error.empty()) return error;
  if (zel::locatedMessages()) return located(name, 0, "not in the tree text form");
  return "zelcheck: " + name + " is not in the tree text form\n";
}

// How the messages name a file: standard input ("-") is "standard input"
// in the classic form and "-", as given, in the located one.
std::string shownName(const std::string& path) {
  if (path == "-" && !zel::locatedMessages()) return "standard input";
  return path;
}

// Why a file could not be had at all.
std::string unreadable(const ScannedFile& file, const std::string& path) {
  const std::string name = shownName(path);
  const std::string reason = std::strerror(file.error() ? file.error() : EINVAL);
  if (path == "-")
    return zel::locatedMessages() ? located(name, 0, "cannot read: " + reason) : "zelcheck: cannot read " + name + "\n";
  return zel::locatedMessages() ? located(name, 0, "cannot open for reading: " + reason)
                                : "zelcheck: cannot open " + name + " for reading\n";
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
  // Standard input is taken first: were it closed, the file opened before
  // it would get its descriptor.
  std::optional<ScannedFile> scanned[2];
  const std::string* paths[2] = {&inputPath, &generatedPath};
  for (int k : {generatedPath == "-" ? 1 : 0, generatedPath == "-" ? 0 : 1}) {
    if (*paths[k] == "-")
      scanned[k].emplace(stdin);
    else
      scanned[k].emplace(*paths[k]);
  }
  ScannedFile& input = *scanned[0];
  ScannedFile& generated = *scanned[1];
  for (auto [file, path] :
       {std::pair<ScannedFile*, const std::string*>{&input, &inputPath}, {&generated, &generatedPath}}) {
    if (!file->ok()) {
      result.status = 1;
      result.error = unreadable(*file, *path);
      return result;
    }
    if (!file->clean()) {
      result.status = 1;
      result.error = readerError(*file, shownName(*path));
      return result;
    }
  }
  result = Checker(input, generated, options).run();
  // "zelcheck: TEXT\n" about a line of GENERATED.
  if (zel::locatedMessages() && !result.error.empty()) {
    std::string text = result.error;
    if (text.compare(0, 10, "zelcheck: ") == 0) text.erase(0, 10);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    result.error = located(shownName(generatedPath), result.errorLine, text);
  }
  return result;
}

}  // namespace zelcheck
