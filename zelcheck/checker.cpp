// The check of a whole pair of files; see checker.h and pairing.h.
//
// Both files are first scanned for their top-level trees (tree_scan.h).
// Then, on several threads, every statement and every block is built once
// to learn its shape; the pairing runs over the shapes alone; and every
// pair is built again and checked, statement by statement on several
// threads, or in file order with --program. The findings are put together
// in statement order at the end.
#include "checker.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <zel/large_stack.h>
#include <zel/message_form.h>
#include <zel/module.h>
#include "block_evaluator.h"
#include "dual_reference.h"
#include "pairing.h"
#include "tree_file.h"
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
  const TreeSpan* span = nullptr;
  long index = 0;  // from 1, in file order
  StatementShape shape;
  long block = -1;  // the block paired with it, or -1
};

struct Block {
  const TreeSpan* span = nullptr;
  BlockShape shape;
};

// What the check of one statement found.
struct Outcome {
  enum Kind { AGREE, DIFFER, NOT_CHECKED } kind = AGREE;
  Reason reason = LEFT_OUT;
  std::string text;  // what follows the statement's prefix on its line
};

Outcome differ(const std::string& text) { return {Outcome::DIFFER, LEFT_OUT, text}; }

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

bool sameVector(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!closeEnough(a[i], b[i])) return false;
  return true;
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

// The first variable, in the order given, whose value or derivative differs;
// "" when none does.
std::string difference(ProgramState& expected, ProgramState& actual, const std::vector<std::string>& values,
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

// Sets the named variables of to as they are in from.
void copyVariables(ProgramState& from, ProgramState& to, const std::vector<std::string>& values,
                   const std::vector<std::string>& derivatives) {
  for (const std::string& name : values)
    if (!name.empty()) to.value(name) = from.value(name);
  for (const std::string& name : derivatives)
    if (!name.empty()) to.derivative(name) = from.derivative(name);
}

ProgramState drawingState(int directions, uint64_t seed) {
  ProgramState state;
  state.gradientSize = directions;
  state.drawUnknown = true;
  state.seed = seed;
  return state;
}

// A tree built from its span, freed when the holder goes.
class Built {
 public:
  Built(const ScannedFile& file, const TreeSpan& span, std::string& buffer) : tree_(file.build(span, buffer)) {}
  ~Built() {
    if (tree_) tree_->tfree();
  }
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
  ZEL* get() const { return tree_; }

 private:
  ZEL* tree_;
};

// Each point starts from fresh values drawn for this statement; every
// variable either side touched must agree afterwards.
Outcome checkAtPoints(const Statement& s, ZEL* stmt, ZEL* block, const CheckOptions& options, int directions,
                      ProgramState& expected, ProgramState& actual) {
  int checked = 0, divisions = 0;
  expected.gradientSize = actual.gradientSize = directions;
  expected.drawUnknown = actual.drawUnknown = true;
  BlockEvaluator evaluator(actual);
  try {
    evaluator.declare(block);
  } catch (const EvaluationError& e) {
    return differ(std::string("block error: ") + e.what());
  }
  for (int p = 0; p < options.points; ++p) {
    uint64_t seed = mixSeed(mixSeed(options.seed, static_cast<uint64_t>(s.index)), static_cast<uint64_t>(p));
    expected.reset(seed);
    actual.reset(seed);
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
      return differ(std::string("block error: ") + e.what());
    }
    if (!statesAgree(expected, actual))
      return differ(difference(expected, actual, namesOf(s.shape.target, expected, actual, true),
                               namesOf(s.shape.target, expected, actual, false)));
    ++checked;
  }
  if (checked > 0) return {};
  return notChecked(divisions > 0 ? DIVISION_BY_ZERO : NOT_FINITE, "");
}

// One state per point, carried from statement to statement. After a fault
// the variables involved are set right, so that each fault is reported once.
class ProgramRun {
 public:
  ProgramRun(const CheckOptions& options, int directions) : points_(options.points) {
    for (int p = 0; p < points_; ++p) {
      expected_.push_back(drawingState(directions, mixSeed(options.seed, static_cast<uint64_t>(p))));
      actual_.push_back(expected_.back());
    }
  }

  Outcome check(const Statement& s, ZEL* stmt, ZEL* block);

  // A statement without its block: the next statements see it done right.
  void doneRight(const Statement& s, ZEL* stmt) {
    for (int p = 0; p < points_; ++p) {
      try {
        applyReference(stmt, expected_[p]);
      } catch (const std::exception&) {
        continue;
      }
      copyVariables(expected_[p], actual_[p], {s.shape.target}, {s.shape.target});
    }
  }

 private:
  int points_;
  std::vector<ProgramState> expected_, actual_;
};

Outcome ProgramRun::check(const Statement& s, ZEL* stmt, ZEL* block) {
  int checked = 0, divisions = 0;
  std::string first;  // the first finding
  for (int p = 0; p < points_; ++p) {
    ProgramState& expected = expected_[p];
    ProgramState& actual = actual_[p];
    BlockEvaluator evaluator(actual);
    try {
      applyReference(stmt, expected);
    } catch (const NotEvaluable& e) {
      // Unknown effect: the block's own result stands on both sides.
      try {
        evaluator.run(block);
      } catch (const EvaluationError&) {
      }
      std::vector<std::string> values(evaluator.writtenValues().begin(), evaluator.writtenValues().end());
      std::vector<std::string> derivatives(evaluator.writtenDerivatives().begin(),
                                           evaluator.writtenDerivatives().end());
      copyVariables(actual, expected, values, derivatives);
      if (p + 1 == points_) return notChecked(NOT_EVALUABLE, e.what());
      continue;
    } catch (const DivisionByZero&) {
      ++divisions;
      continue;
    }
    if (!finite(expected, s.shape.target)) {
      copyVariables(expected, actual, {s.shape.target}, {s.shape.target});
      continue;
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
    if (why.empty()) why = difference(expected, actual, values, derivatives);
    if (!why.empty()) {
      if (first.empty()) first = why;
      copyVariables(expected, actual, values, derivatives);
    }
    ++checked;
  }
  if (!first.empty()) return differ(first);
  if (checked > 0) return {};
  return notChecked(divisions > 0 ? DIVISION_BY_ZERO : NOT_FINITE, "");
}

// Runs work(begin, end, worker) over [0, count) in batches, on up to
// MAX_THREADS threads with large stacks (the checks recurse into trees as
// deep as the reader admits); worker numbers the thread from 0.
struct ParallelJob {
  size_t count;
  std::atomic<size_t> next{0};
  const std::function<void(size_t, size_t, unsigned)>* work;
};

struct WorkerStart {
  ParallelJob* job;
  unsigned worker;
};

void* runWorker(void* data) {
  WorkerStart* start = static_cast<WorkerStart*>(data);
  ParallelJob& job = *start->job;
  for (size_t begin = job.next.fetch_add(BATCH); begin < job.count; begin = job.next.fetch_add(BATCH))
    (*job.work)(begin, std::min(job.count, begin + BATCH), start->worker);
  return nullptr;
}

unsigned threadCount(size_t count) {
  unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  size_t batches = (count + BATCH - 1) / BATCH;
  return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>({hardware, MAX_THREADS, batches})));
}

void parallelFor(size_t count, unsigned threads, const std::function<void(size_t, size_t, unsigned)>& work) {
  ParallelJob job;
  job.count = count;
  job.work = &work;
  std::vector<WorkerStart> starts(threads);
  std::vector<pthread_t> ids;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, WORK_STACK_BYTES);
  for (unsigned w = 1; w < threads; ++w) {
    starts[w] = {&job, w};
    pthread_t id;
    if (pthread_create(&id, &attr, runWorker, &starts[w]) == 0) ids.push_back(id);
  }
  pthread_attr_destroy(&attr);
  starts[0] = {&job, 0};
  runWorker(&starts[0]);  // the calling thread has a large stack too
  for (pthread_t id : ids) pthread_join(id, nullptr);
}

class Checker {
 public:
  Checker(const ScannedFile& input, const ScannedFile& generated, const CheckOptions& options)
      : input_(input), generated_(generated), options_(options) {}

  CheckResult run();

 private:
  void takeBindings(const ScannedFile& file);
  void learnShapes(unsigned threads);
  bool pairAll(std::string& error);
  long errorLine_ = 0;  // the line of GENERATED that pairAll's error is about
  void checkAll(unsigned threads);
  std::string prefix(const Statement& s) const;

  const ScannedFile& input_;
  const ScannedFile& generated_;
  CheckOptions options_;
  int directions_ = DEFAULT_DIRECTIONS;
  bool gradMaxSeen_ = false;

  std::vector<Statement> statements_;
  std::vector<Block> blocks_;
  std::vector<Outcome> outcomes_;  // one per statement
};

// GRAD_MAX from the bindings at the head of a file, before its first other tree.
void Checker::takeBindings(const ScannedFile& file) {
  std::string buffer;
  for (const TreeSpan& span : file.trees()) {
    if (gradMaxSeen_ || span.type != BIND_T) return;
    Built bind(file, span, buffer);
    const char* text = bind.get() ? attrText(bind.get(), GRAD_MAX) : nullptr;
    if (text) {
      directions_ = directionsOf(text);
      gradMaxSeen_ = true;
    }
  }
}

void Checker::learnShapes(unsigned threads) {
  std::vector<std::string> buffers(threads);
  parallelFor(statements_.size(), threads, [&](size_t begin, size_t end, unsigned w) {
    for (size_t i = begin; i < end; ++i) {
      Built tree(input_, *statements_[i].span, buffers[w]);
      if (tree.get()) statements_[i].shape = shapeOf(tree.get());
    }
  });
  parallelFor(blocks_.size(), threads, [&](size_t begin, size_t end, unsigned w) {
    for (size_t i = begin; i < end; ++i) {
      Built tree(generated_, *blocks_[i].span, buffers[w]);
      if (tree.get() && tree.get()->type() == STMTS_T) blocks_[i].shape = blockShapeOf(tree.get());
    }
  });
}

// Each block, in order, goes to the first following statement it fits; see
// pairing.h.
bool Checker::pairAll(std::string& error) {
  size_t next = 0;  // the first statement no block has passed yet
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const TreeSpan& span = *blocks_[b].span;
    if (span.type != STMTS_T) {
      error = "zelcheck: the files do not pair: line " + std::to_string(span.line) + " of GENERATED holds " +
              type2Name(span.type) + ", not a generated block (STMTS_T)";
      errorLine_ = span.line;
      return false;
    }
    size_t first = SIZE_MAX, match = SIZE_MAX;
    int looked = 0;
    for (size_t i = next; looked < PAIRING_LOOKAHEAD && i < statements_.size(); ++i) {
      if (statements_[i].shape.form == Form::LeftOut) continue;
      if (first == SIZE_MAX) first = i;
      if (fits(blocks_[b].shape, statements_[i].shape)) {
        match = i;
        break;
      }
      ++looked;
    }
    if (match == SIZE_MAX) match = first;
    if (match == SIZE_MAX) {
      error = "zelcheck: the files do not pair: block " + std::to_string(b + 1) + " (line " +
              std::to_string(span.line) + " of GENERATED) has no statement of INPUT left to go to";
      errorLine_ = span.line;
      return false;
    }
    statements_[match].block = static_cast<long>(b);
    next = match + 1;
  }
  return true;
}

void Checker::checkAll(unsigned threads) {
  outcomes_.resize(statements_.size());
  auto withoutBlock = [](const Statement& s) {
    return s.shape.form == Form::LeftOut ? notChecked(LEFT_OUT, s.shape.leftOutBecause)
                                         : differ("no block in GENERATED");
  };
  std::vector<std::string> buffers(2 * threads);
  if (options_.program) {
    // The checks run in order; the trees of each window of statements are
    // built and freed on all threads.
    ProgramRun program(options_, directions_);
    std::vector<ZEL*> stmts, blocks;
    for (size_t w0 = 0; w0 < statements_.size(); w0 += PROGRAM_WINDOW) {
      size_t w1 = std::min(statements_.size(), w0 + PROGRAM_WINDOW);
      stmts.assign(w1 - w0, nullptr);
      blocks.assign(w1 - w0, nullptr);
      parallelFor(w1 - w0, threads, [&](size_t begin, size_t end, unsigned w) {
        for (size_t k = begin; k < end; ++k) {
          const Statement& s = statements_[w0 + k];
          if (s.shape.form == Form::LeftOut) continue;
          stmts[k] = input_.build(*s.span, buffers[2 * w]);
          if (s.block >= 0) blocks[k] = generated_.build(*blocks_[static_cast<size_t>(s.block)].span, buffers[2 * w + 1]);
        }
      });
      for (size_t i = w0; i < w1; ++i) {
        const Statement& s = statements_[i];
        outcomes_[i] = withoutBlock(s);
        if (!stmts[i - w0]) continue;
        if (s.block < 0)
          program.doneRight(s, stmts[i - w0]);
        else if (blocks[i - w0])
          outcomes_[i] = program.check(s, stmts[i - w0], blocks[i - w0]);
      }
      parallelFor(w1 - w0, threads, [&](size_t begin, size_t end, unsigned) {
        for (size_t k = begin; k < end; ++k)
          for (ZEL* tree : {stmts[k], blocks[k]})
            if (tree) tree->tfree();
      });
    }
    return;
  }
  std::vector<ProgramState> states(2 * threads);
  parallelFor(statements_.size(), threads, [&](size_t begin, size_t end, unsigned w) {
    for (size_t i = begin; i < end; ++i) {
      const Statement& s = statements_[i];
      if (s.block < 0) {
        outcomes_[i] = withoutBlock(s);
        continue;
      }
      Built stmt(input_, *s.span, buffers[2 * w]);
      Built block(generated_, *blocks_[static_cast<size_t>(s.block)].span, buffers[2 * w + 1]);
      outcomes_[i] = checkAtPoints(s, stmt.get(), block.get(), options_, directions_, states[2 * w], states[2 * w + 1]);
    }
  });
}

std::string Checker::prefix(const Statement& s) const {
  return "statement " + std::to_string(s.index) + " (line " + std::to_string(s.span->line) + ") " +
         (s.shape.target.empty() ? std::string("-") : s.shape.target) + ": ";
}

CheckResult Checker::run() {
  CheckResult result;
  takeBindings(generated_);
  takeBindings(input_);
  for (const TreeSpan& span : input_.trees())
    if (span.type != BIND_T) statements_.push_back({&span, static_cast<long>(statements_.size()) + 1, {}, -1});
  for (const TreeSpan& span : generated_.trees())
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
    result.report += prefix(statements_[i]) + o.text + "\n";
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

// The errno of a file that is not a readable regular file.
int whyUnreadable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (::access(path.c_str(), R_OK) != 0) return errno;
  return EINVAL;
}

// A file the scan found not to be clean text is read with the reader, which
// then stops the process with its own message, as the generator would.
void readerReports(const std::string& path) {
  zel::setInputName(path.c_str());
  TreeFile file(path);
  long line = 0;
  while (ZEL* tree = file.next(line)) tree->tfree();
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
  ScannedFile input(inputPath);
  ScannedFile generated(generatedPath);
  for (auto [file, path] :
       {std::pair<ScannedFile*, const std::string*>{&input, &inputPath}, {&generated, &generatedPath}}) {
    if (!file->ok()) {
      result.status = 1;
      result.error = zel::locatedMessages()
                         ? located(*path, 0, "cannot open for reading: " + std::string(std::strerror(whyUnreadable(*path))))
                         : "zelcheck: cannot open " + *path + " for reading\n";
      return result;
    }
    if (!file->clean()) {
      readerReports(*path);
      result.status = 1;
      result.error = zel::locatedMessages() ? located(*path, 0, "not in the tree text form")
                                            : "zelcheck: " + *path + " is not in the tree text form\n";
      return result;
    }
  }
  result = Checker(input, generated, options).run();
  // "zelcheck: TEXT\n" about a line of GENERATED.
  if (zel::locatedMessages() && !result.error.empty()) {
    std::string text = result.error;
    if (text.compare(0, 10, "zelcheck: ") == 0) text.erase(0, 10);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    result.error = located(generatedPath, result.errorLine, text);
  }
  return result;
}

}  // namespace zelcheck
