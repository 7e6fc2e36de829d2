// The generator's command line: options before INPUT, then INPUT OUTPUT.
//
// Parsing does nothing but read the words, so that the caller decides what
// to print; "--" ends the options, and the words after OUTPUT are ignored
// (as they always were), also when they look like options.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <zel/support/message_form.h>

// What a run does besides generating: see Adjoint::run.
struct RunOptions {
  bool strict = false;  // problems that leave the output incomplete fail the run
  std::vector<std::pair<std::string, std::string>> bindings;  // --set KEY=VALUE, in order
};

extern const char* const USAGE_LINE;  // "usage: adjoint INPUT OUTPUT"

struct CommandLine {
  enum Action { RUN, HELP, VERSION };
  Action action = RUN;
  zel::MessageForm form = zel::MessageForm::Classic;
  RunOptions options;
  const char* input = nullptr;
  const char* output = nullptr;  // null: fewer than two arguments
  std::string problem;  // a word that is not an option or a bad value: why
};

CommandLine parseCommandLine(int argc, char** argv);

// Why KEY=VALUE cannot be a binding of the text form (empty when it can):
// the key is a word of letters, digits and '_', and the value never closes
// the attribute early (" +]") nor makes it longer than the reader takes.
std::string bindingProblem(const std::string& key, const std::string& value);
