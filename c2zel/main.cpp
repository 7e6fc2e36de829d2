// Entry point: c2zel SOURCE.c STATEMENTS.zel [options], or --help | --version.
//
// Reads SOURCE with Clang, makes the plan of its derivative functions and
// writes STATEMENTS.zel: the bindings tree (the generator's options and the
// key of the plan), then one ZEL statement per line, for the generator.
// With --plan FILE it also writes the plan to FILE (cfront/plan_file.h),
// which zel2c needs to put the generator's blocks into SOURCE; with
// --depfile FILE the files SOURCE reads, for the build (depfile.h). On any error
// it writes no STATEMENTS.zel: the messages go to standard error and the
// exit status is 1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include <zel/support/large_stack.h>
#include <zel/support/whole_file.h>
#include "cfront/chain_bindings.h"
#include "cfront/chain_failure.h"
#include "cfront/make_plan.h"
#include "cfront/plan_file.h"
#include "depfile.h"
#include "options.h"
#include "statements_file.h"

namespace {

struct Run {
  c2zel::Options options;
  int status = 0;
  cfront::ChainFailure failure;  // when status is 1 and its text is not empty
};

// The plan, then the files: the front end's messages go to standard error;
// a file that cannot be written throws.
void makeFiles(Run& run) {
  cfront::Plan plan;
  std::ostringstream errors;
  bool ok = cfront::makePlan(run.options.source, run.options.front, plan, errors);
  std::cerr << errors.str();
  if (!ok) {
    run.status = 1;
    return;
  }
  std::string problem;
  const cfront::PlanKey key{cfront::sourceHash(plan.source), run.options.front};
  // The plan and the depfile first: STATEMENTS.zel is written only when all
  // went well, and when it is not, neither is left behind.
  const c2zel::Options& o = run.options;
  auto removeWritten = [&]() {
    if (!o.planFile.empty()) zel::removeStaleOutput(o.planFile);
    if (!o.depfile.empty()) zel::removeStaleOutput(o.depfile);
  };
  if (!o.planFile.empty() && !cfront::writePlanFile(o.planFile, plan, key, problem))
    throw cfront::ChainFailure(problem);
  const std::string& target = o.depfileTarget.empty() ? o.output : o.depfileTarget;
  if (!o.depfile.empty() &&
      !zel::writeWholeFile(o.depfile, c2zel::depfileText(target, o.source, plan.headers), problem)) {
    removeWritten();
    throw cfront::ChainFailure(problem);
  }
  const std::string bindings = c2zel::bindingsLine(o, cfront::planKeyHash(key));
  if (!c2zel::writeStatements(o.output, bindings, plan.statements, problem)) {
    removeWritten();
    throw cfront::ChainFailure(problem);
  }
}

void* work(void* data) {
  Run& run = *static_cast<Run*>(data);
  try {
    makeFiles(run);
  } catch (const cfront::ChainFailure& failure) {
    run.status = 1;
    run.failure = failure;
  }
  return nullptr;
}

// Throws when a file written is another file of the run, which would be
// lost (SOURCE overwritten, or the plan replaced by the statements). Two
// names are one file when they are the same path (a file the run is yet to
// make) or reach one existing file.
void checkFilesApart(const c2zel::Options& o) {
  auto sameFile = [](const std::string& a, const std::string& b) { return a == b || zel::sameFile(a, b); };
  if (sameFile(o.output, o.source))
    throw cfront::ChainFailure("the output " + o.output + " is the input " + o.source + " itself");
  if (o.planFile.empty()) return;
  if (sameFile(o.planFile, o.source))
    throw cfront::ChainFailure("the plan file " + o.planFile + " is the input " + o.source + " itself");
  if (sameFile(o.planFile, o.output))
    throw cfront::ChainFailure("the plan file " + o.planFile + " is the output " + o.output + " itself");
}

// The line of a run out of memory, made before it can happen. The parse's
// own lack of memory ends in the parser's guard (cfront/c_ast/parse_guard.h),
// the rest of the run's here, on whichever thread asks.
std::string outOfMemoryLine;

void endOutOfMemory() {
  ssize_t written = write(2, outOfMemoryLine.data(), outOfMemoryLine.size());
  (void)written;  // nothing is left to tell if standard error fails
  _exit(1);
}

// The one place a failure of c2zel is printed.
int failed(const cfront::ChainFailure& failure) {
  std::fprintf(stderr, "%s\n", cfront::failureLine("c2zel", failure).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // libclang parses on a thread of its own with a stack of 8 MB, which a
  // long expression (a sum of many thousand terms) overflows; this makes it
  // parse on the thread that asks, whose stack the program chooses. The
  // environment is set here, before any thread starts, since setenv is not
  // safe beside threads that read it.
  setenv("LIBCLANG_NOTHREADS", "1", 1);
  Run run;
  try {
    switch (c2zel::parseOptions(argc, argv, run.options)) {
      case c2zel::Request::Help:
        std::fputs(c2zel::USAGE.c_str(), stdout);
        std::fputs("\n\n", stdout);
        std::fputs(c2zel::HELP.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case c2zel::Request::Version:
        std::puts("c2zel " ADJOINT_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case c2zel::Request::Run:
        break;
    }
    checkFilesApart(run.options);
  } catch (const cfront::ChainFailure& failure) {
    return failed(failure);
  }
  outOfMemoryLine = run.options.source + ": error: " + cfront::OUT_OF_MEMORY + "\n";
  std::set_new_handler(endOutOfMemory);
  runWithLargeStack(work, &run);
  if (!run.failure.text.empty()) return failed(run.failure);
  return run.status;
}
