// Building and running --check's program (see run_check.h).
#include "check/run_check.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"
#include "check/check_points.h"
#include "check/comparison.h"
#include "check/fault_location.h"
#include "check/harness_source.h"
#include "chain_plan.h"
#include "run_stage.h"

namespace adjoint_c {
namespace {

// The program gets the points and results files as its two arguments; the names are made into
// paths of the work folder wherever they are used.
constexpr const char* HARNESS_FILE = "check.c";
constexpr const char* POINTS_FILE = "check_points.txt";
constexpr const char* RESULTS_FILE = "check_results.txt";
constexpr const char* PROGRAM_FILE = "check";

// The signatures of the functions to check, in the plan's order; a static
// F_d is checked through its callers. One named by --function is reported
// as not checked: the check's program cannot call it, and passing it
// quietly would look like a result.
std::vector<DerivativeSignature> checkedSignatures(const Options& options, const cfront::Plan& plan) {
  const std::vector<std::string> named = options.chainValues("--function");
  std::vector<DerivativeSignature> sigs;
  std::set<std::string> entries;  // reverse mode: F_b beside F's static taped version
  // The names are gathered in a pass of their own because the static version of a function may
  // stand before the one that is not static. In the second pass such a static version is skipped,
  // and so is not reported as uncheckable when --function names it.
  for (const cfront::Function& function : plan.functions)
    if (!function.isStatic()) entries.insert(function.name);
  for (const cfront::Function& function : plan.functions) {
    if (function.isStatic() && entries.count(function.name)) continue;
    bool wanted = false;
    for (const std::string& name : named) wanted = wanted || name == function.name;
    if (function.isStatic() && wanted) {
      DerivativeSignature sig;
      sig.function = function.name;
      // A signature with a problem carries no more than its name and the reason; runCheck prints
      // both and keeps it out of the program.
      sig.problem = "it is static, so the check's program cannot call its derivative version; "
                    "check a function of the file that calls it";
      sigs.push_back(sig);
    } else if (!function.isStatic() && (wanted || named.empty())) {
      sigs.push_back(readDerivativeSignature(function));
    }
  }
  return sigs;
}

// The program's text lies in the work folder, and a quoted #include is looked up from there, so a
// relative path to SOURCE would miss it. A path that realpath cannot resolve is passed on as
// given.
std::string absolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

// $CC split at blanks, then the flags and files. The derivative code is in
// the work folder: SOURCE's folder comes first among the include folders,
// so that its quoted #include lines find what they found beside SOURCE.
std::vector<std::string> compileCommand(const Options& options, const StagePaths& stages, const WorkFolder& work,
                                        const std::string& source) {
  // An unset and an empty CC both mean cc. With "gcc -m32" the command starts with two words, and
  // the first is the program that runCheck starts.
  const char* cc = std::getenv("CC");
  std::istringstream words(cc && *cc ? cc : "cc");
  std::vector<std::string> command;
  for (std::string word; words >> word;) command.push_back(word);
  const std::size_t slash = source.rfind('/');
  // The slash is kept so that a file directly under the root gives "-I/" and not a bare "-I",
  // which would take the next argument as its folder; "/src/k.c" gives "-I/src/".
  command.push_back("-I" + (slash == std::string::npos ? std::string(".") : source.substr(0, slash + 1)));
  command.push_back("-I" + stages.runtimeInclude);
  for (const std::string& dir : options.chainValues("-I")) command.push_back("-I" + dir);
  for (const std::string& macro : options.chainValues("-D")) command.push_back("-D" + macro);
  // The derivative code is compiled beside the program as a file of its own, and the prototypes in
  // the program's text join the two. -lm follows the files because many linkers search a library
  // just for what the files before it need.
  command.insert(command.end(), {work.file(HARNESS_FILE), work.finishedOutput(), "-lm", "-o",
                                 work.file(PROGRAM_FILE)});
  return command;
}

// The numbers of the results file in turn; strtod, unlike a stream, reads
// the "nan" and "inf" a wrong derivative may be.
class ResultReader {
 public:
  // The reader keeps a pointer into text and no copy, so the string must outlive it and stay
  // unchanged.
  explicit ResultReader(const std::string& text) : cursor_(text.c_str()) {}
  double next() {
    char* end = nullptr;
    const double value = std::strtod(cursor_, &end);
    // When no number is left, strtod returns 0 and leaves end at the start. The cursor then stays
    // put, so later calls fail in the same way and missing_ stays set. Callers may read on and ask
    // whole() afterwards.
    if (end == cursor_) missing_ = true;
    cursor_ = end;
    return value;
  }
  bool whole() const { return !missing_; }

 private:
  const char* cursor_;
  bool missing_ = false;
};

void writeFile(const std::string& path, const std::string& text) {
  std::string problem;
  if (!zel::writeWholeFile(path, text, problem)) throw cfront::ChainFailure(problem);
}

}  // namespace

int runCheck(const Options& options, const std::string& source, const StagePaths& stages, const WorkFolder& work) {
  const cfront::Plan plan = readChainPlan(source, work);
  const std::vector<DerivativeSignature> all = checkedSignatures(options, plan);
  std::vector<DerivativeSignature> sigs;
  int status = 0;
  // Functions with a problem are taken out before the indices are given, so a place in sigs serves
  // the wrappers, the points and the results alike. One left out makes the final status 1 even if
  // the others agree.
  for (const DerivativeSignature& sig : all) {
    if (sig.problem.empty()) {
      sigs.push_back(sig);
    } else {
      std::printf("%s: not checked: %s\n", sig.function.c_str(), sig.problem.c_str());
      status = 1;
    }
  }
  if (sigs.empty()) return status;
  const auto given = options.atFile.empty() ? std::map<std::string, std::vector<CheckPoint>>()
                                            : readPointsFile(options.atFile, sigs);
  std::vector<std::vector<CheckPoint>> points;
  std::string pointsText;
  for (std::size_t i = 0; i < sigs.size(); ++i) {
    // A function without points in the file gets random ones, so the file need not cover every
    // function checked.
    const auto found = given.find(sigs[i].function);
    points.push_back(found != given.end() ? found->second
                                          : randomPoints(sigs[i], options.points, options.seed));
    // The points are written function by function, and the results below are read back in this
    // same order, as the numbers carry no function or point of their own.
    for (const CheckPoint& point : points.back()) pointsText += pointLine(i, sigs[i], point);
  }
  const std::vector<std::string>& chain = options.c2zelArgs;
  // Reverse mode is an option of c2zel, so it is looked for among the arguments passed on to that
  // stage.
  const bool reverse = std::find(chain.begin(), chain.end(), "--reverse") != chain.end();
  writeFile(work.file(HARNESS_FILE), harnessSource(absolutePath(source), sigs, options.gradMax(), reverse));
  writeFile(work.file(POINTS_FILE), pointsText);

  const std::vector<std::string> compile = compileCommand(options, stages, work, absolutePath(source));
  if (runStage(compile[0], std::vector<std::string>(compile.begin() + 1, compile.end())).status != 0) {
    std::fprintf(stderr, "adjoint-c: the check's program cannot be built with %s\n", compile[0].c_str());
    return 1;
  }
  if (runStage(work.file(PROGRAM_FILE), {work.file(POINTS_FILE), work.file(RESULTS_FILE)}).status != 0) {
    std::fprintf(stderr, "adjoint-c: the check's program failed\n");
    return 1;
  }

  std::string text, problem;
  if (!zel::readWholeFile(work.file(RESULTS_FILE), text, problem)) throw cfront::ChainFailure(problem);
  ResultReader results(text);
  std::printf("%s\n", toleranceLine().c_str());
  bool differ = false;
  for (std::size_t i = 0; i < sigs.size(); ++i) {
    // The comparison is set up with the sizes at the first point, while the loops below take the
    // sizes from the point at hand, since the length may change between points.
    const long firstLength = points[i].empty() ? 0 : points[i][0].length;
    FunctionComparison comparison(sigs[i], inputCount(sigs[i], firstLength), outputCount(sigs[i], firstLength),
                                  points[i].size());
    for (std::size_t p = 0; p < points[i].size(); ++p) {
      const CheckPoint& point = points[i][p];
      const std::size_t outputs = outputCount(sigs[i], point.length);
      for (std::size_t j = 0; j < point.inputs.size(); ++j) {
        // Each results line opens with the input's index, which must be consumed before the
        // triples even though j runs through the same values.
        const std::size_t input = static_cast<std::size_t>(results.next());
        for (std::size_t k = 0; k < outputs; ++k) {
          Component c;
          c.expected = results.next();
          c.error = results.next();
          c.actual = results.next();
          comparison.add(p + 1, point.length, input, k, c);
        }
      }
    }
    // This comes before the report, so that the zeros a short file yields are not shown as
    // derivatives.
    if (!results.whole()) throw cfront::ChainFailure("the check's program wrote fewer results than it was asked for");
    std::fputs(comparison.report().c_str(), stdout);
    differ = differ || !comparison.agree();
  }
  if (differ) std::fputs(locateFault(stages, work, plan).c_str(), stdout);
  // A difference gives 1; otherwise status still tells of functions that were not checked.
  return differ ? 1 : status;
}

}  // namespace adjoint_c
