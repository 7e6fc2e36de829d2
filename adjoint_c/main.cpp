// adjoint-c SOURCE.c OUTPUT.c [options]: the C chain in one command;
// adjoint-c --check SOURCE.c [options]: the chain's code checked
// (check/run_check.h).
//
// Runs c2zel (SOURCE.c to ZEL statements), adjoint (the generator) and
// zel2c (the generator's blocks back into C) as separate programs that meet
// in ZEL files, so that each stage stays usable and inspectable on its own.
// The intermediate files live in a work folder (work_folder.h); the stages
// are found by stage_paths.h and run without a shell (run_stage.h). The
// first stage that fails ends the run with its status, and OUTPUT.c is
// left as it was (install_output.h). SOURCE "-" is standard input
// (standard_input.h), OUTPUT "-" standard output. The generator's messages
// are located, and adjoint-c says each at its C statement, so each message
// of the chain names SOURCE (stage_messages.h).
// adjoint-c's own failures (its command line, the work folder, installing
// OUTPUT) are a cfront::ChainFailure each, printed in one place here; a
// stage's messages are the stage's own.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"
#include "chain_plan.h"
#include "check/run_check.h"
#include "header_file.h"
#include "install_output.h"
#include "options.h"
#include "run_stage.h"
#include "stage_paths.h"
#include "stage_messages.h"
#include "standard_input.h"
#include "work_folder.h"

namespace {

using namespace adjoint_c;

// Ends --help and --version: status 0 once the text is written.
int finishWriting() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fputs("adjoint-c: cannot write the standard output\n", stderr);
  return 1;
}

// A stage of the chain, and which: its messages are passed on by what it is.
struct Stage {
  enum class Kind { FrontEnd, Generator, BackEnd };
  Kind kind;
  std::string program;
  std::vector<std::string> args;
};

// Writes what a stage wrote to standard error (the file messages) to
// adjoint-c's, each line naming SOURCE where it can (stage_messages.h).
// Returns whether the generator said it left a statement out: the chain
// ends there, at the message that says which, and not at zel2c's count of
// the blocks.
bool passOnMessages(const Stage& stage, const std::string& messages, const std::string& source,
                    const WorkFolder& work) {
  std::string text, problem;
  if (!zel::readWholeFile(messages, text, problem) || text.empty()) return false;
  const bool leftOut = stage.kind == Stage::Kind::Generator && saysAStatementIsLeftOut(text);
  if (stage.kind == Stage::Kind::FrontEnd) {
    text = frontEndMessages(text, source);
  } else {
    cfront::Plan plan;
    bool planned = true;
    try {
      plan = readChainPlan(source, work);
    } catch (const cfront::ChainFailure&) {
      planned = false;  // the lines pass as they are
    }
    text = stage.kind == Stage::Kind::Generator
               ? generatorMessages(text, work.file(STATEMENTS_FILE), source, planned ? &plan : nullptr)
               : backEndMessages(text, work.file(GENERATED_FILE), source, planned ? &plan : nullptr);
  }
  std::fputs(text.c_str(), stderr);
  return leftOut;
}

// The three stages in order, then OUTPUT installed or, with --check, the
// code checked; returns the status to end with. It stops early when
// adjoint-c receives an ending signal.
int runChain(const Options& options, const StagePaths& stages, const WorkFolder& work) {
  const std::string statements = work.file(STATEMENTS_FILE);
  const std::string generated = work.file(GENERATED_FILE);
  const std::string finished = work.finishedOutput();
  const std::string plan = work.file(PLAN_FILE);
  const std::string source = options.source == "-" ? work.file(STANDARD_INPUT_FILE) : options.source;
  if (options.source == "-") copyStandardInput(source);

  // c2zel hands its plan of SOURCE to zel2c, which has no C parser of its
  // own, in the plan file.
  std::vector<std::string> c2zelArgs{source, statements};
  // A --depfile names OUTPUT.c, not the statements, as its target (unless
  // a --depfile-target given later says otherwise).
  const std::vector<std::string>& given = options.c2zelArgs;
  if (std::find(given.begin(), given.end(), "--depfile") != given.end())
    c2zelArgs.insert(c2zelArgs.end(), {"--depfile-target", options.output});
  c2zelArgs.insert(c2zelArgs.end(), given.begin(), given.end());
  c2zelArgs.insert(c2zelArgs.end(), {"--plan", plan});
  const Stage chain[] = {
      {Stage::Kind::FrontEnd, stages.c2zel, c2zelArgs},
      {Stage::Kind::Generator, stages.adjoint, {"--messages=located", statements, generated}},
      {Stage::Kind::BackEnd, stages.zel2c, {source, generated, finished, "--plan", plan}},
  };
  for (const Stage& stage : chain) {
    const std::string messages = work.messagesOf(stage.program);
    const StageResult result = runStage(stage.program, stage.args, "", messages);
    const bool leftOut = passOnMessages(stage, messages, source, work);
    if (receivedSignal() != 0) return 128 + receivedSignal();
    if (result.status != 0) return result.status;
    if (leftOut) return 1;
  }
  if (options.check) return runCheck(options, source, stages, work);
  installOutput(finished, options.output);
  if (!options.headerFile.empty())
    writeHeader(options.headerFile, headerText(readChainPlan(source, work), options.headerFile,
                                               options.output, std::to_string(options.gradMax())));
  return 0;
}

// The one place a failure of adjoint-c's own is printed.
int failed(const cfront::ChainFailure& failure) {
  std::fprintf(stderr, "%s\n", cfront::failureLine("adjoint-c", failure).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc < 2) {
    std::fputs(USAGE.c_str(), stderr);
    return 1;
  }
  try {
    parseOptions(argc, argv, options);
  } catch (const cfront::ChainFailure& failure) {
    return failed(failure);
  }
  if (options.action == Options::Action::Help) {
    std::fputs(USAGE.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fputs(HELP.c_str(), stdout);
    return finishWriting();
  }
  if (options.action == Options::Action::Version) {
    std::puts("adjoint-c " ADJOINT_VERSION);
    return finishWriting();
  }
  const bool streams = options.source == "-" || options.output == "-";
  if (!options.check && !streams && zel::sameFile(options.source, options.output))
    return failed(cfront::ChainFailure("OUTPUT " + options.output + " is the source file itself"));

  holdEndingSignals();
  const StagePaths stages = findStages(argv[0]);
  int status = 1;
  try {
    WorkFolder work(options.keepDir);
    status = runChain(options, stages, work);
  } catch (const cfront::ChainFailure& failure) {
    status = failed(failure);
  }
  if (receivedSignal() != 0) endBySignal(receivedSignal());
  return status;
}
