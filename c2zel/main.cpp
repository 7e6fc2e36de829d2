// Entry point: c2zel SOURCE.c STATEMENTS.zel [options], or --help | --version.
//
// Reads SOURCE with Clang, makes the plan of its derivative functions and
// writes STATEMENTS.zel: the bindings tree (the options and what zel2c
// needs to make the same plan again), then one ZEL statement per line, for
// the generator. With --plan FILE it also writes the plan to FILE
// (cfront/plan_file.h), for zel2c. On any error it writes no STATEMENTS.zel:
// the messages go to standard error and the exit status is 1.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include <zel/support/large_stack.h>
#include "cfront/chain_bindings.h"
#include "cfront/make_plan.h"
#include "cfront/plan_file.h"
#include "options.h"
#include "statements_file.h"

namespace {

const char* const USAGE =
    "usage: c2zel SOURCE.c STATEMENTS.zel [--function NAME]... [--grad-max N] [--inline] [--max-arity M] "
    "[--no-optimize] [-I DIR]... [-D NAME[=VALUE]]... [--plan FILE]";

const char* const HELP =
    "Takes a C file apart into the ZEL statements of its derivative functions.\n"
    "\n"
    "  SOURCE.c        the C file\n"
    "  STATEMENTS.zel  the statements for the generator (adjoint), written whole or not at all\n"
    "\n"
    "  --function NAME  differentiate NAME (repeatable); without it every function of SOURCE\n"
    "                   with a double parameter or result. Functions of SOURCE they call are\n"
    "                   differentiated too.\n"
    "  --grad-max N     number of directions of the derivative objects (default 1)\n"
    "  --inline         derivative updates as loops instead of calls (GRAD_INLINE)\n"
    "  --max-arity M    largest term count with its own routine, 0 to 32 (GRAD_MAX_ARITY)\n"
    "  --no-optimize    leave out the generator's simplification (GRAD_NO_OPTIMIZE)\n"
    "  -I DIR, -D NAME[=VALUE]  passed to the C parser\n"
    "  --plan FILE      also write the plan of SOURCE to FILE, for zel2c --plan FILE, which\n"
    "                   then need not parse SOURCE again\n"
    "  --help           this text\n"
    "  --version        print the version and exit\n"
    "\n"
    "Refused constructs are reported as FILE:LINE:COL: error: ... with exit status 1.\n";

struct Run {
  c2zel::Options options;
  int status = 0;
};

void* work(void* data) {
  Run& run = *static_cast<Run*>(data);
  cfront::Plan plan;
  std::ostringstream errors;
  bool ok = cfront::makePlan(run.options.source, run.options.front, plan, errors);
  std::cerr << errors.str();
  if (!ok) {
    run.status = 1;
    return nullptr;
  }
  std::string problem;
  const std::string hash = cfront::sourceHash(plan.source);
  // The plan first: STATEMENTS.zel is written only when all went well.
  if (!run.options.planFile.empty() &&
      !cfront::writePlanFile(run.options.planFile, plan, cfront::PlanKey{hash, run.options.front}, problem)) {
    std::cerr << "c2zel: " << problem << "\n";
    run.status = 1;
    return nullptr;
  }
  if (!c2zel::writeStatements(run.options.output, c2zel::bindingsLine(run.options, hash), plan.statements, problem)) {
    std::cerr << "c2zel: " << problem << "\n";
    if (!run.options.planFile.empty()) std::remove(run.options.planFile.c_str());
    run.status = 1;
  }
  return nullptr;
}

// Two names of one file: the same path, or one file reached by both.
bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first {}, second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// A file written that is another file of the run would be lost (SOURCE
// overwritten, or the plan replaced by the statements); problem says which.
bool filesClash(const c2zel::Options& o, std::string& problem) {
  if (sameFile(o.output, o.source)) {
    problem = "the output " + o.output + " is the input " + o.source + " itself";
    return true;
  }
  if (o.planFile.empty()) return false;
  if (sameFile(o.planFile, o.source)) {
    problem = "the plan file " + o.planFile + " is the input " + o.source + " itself";
    return true;
  }
  if (sameFile(o.planFile, o.output)) {
    problem = "the plan file " + o.planFile + " is the output " + o.output + " itself";
    return true;
  }
  return false;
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
  std::string problem;
  switch (c2zel::parseOptions(argc, argv, run.options, problem)) {
    case c2zel::Request::Help:
      std::fputs(USAGE, stdout);
      std::fputs("\n\n", stdout);
      std::fputs(HELP, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case c2zel::Request::Version:
      std::puts("c2zel " ADJOINT_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case c2zel::Request::Error:
      std::fprintf(stderr, "c2zel: %s (%s)\n", problem.c_str(), USAGE);
      return 1;
    case c2zel::Request::Run:
      break;
  }
  if (filesClash(run.options, problem)) {
    std::fprintf(stderr, "c2zel: %s\n", problem.c_str());
    return 1;
  }
  runWithLargeStack(work, &run);
  return run.status;
}
