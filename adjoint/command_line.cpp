// The generator's command line; see command_line.h.
#include "command_line.h"

#include <cctype>
#include <cstring>

// Turns the argument words into a CommandLine in one pass from left to right, options before the
// two names. The word of a --set goes through takeBinding, which splits it and stores the pair
// only if bindingProblem accepts it. Nothing here prints or exits: a problem comes back as text,
// and an empty string means none.
const char* const USAGE_LINE = "usage: adjoint INPUT OUTPUT";

namespace {

// The longest attribute text the reader takes ("KEY = VALUE"), well within
// its buffer.
constexpr size_t MAX_BINDING_TEXT = 1990;

bool isKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// --set's word: KEY=VALUE split at the first '='.
std::string takeBinding(const char* word, RunOptions& options) {
  const char* eq = std::strchr(word, '=');
  if (!eq) return std::string("--set needs KEY=VALUE, not '") + word + "'";
  std::string key(word, static_cast<size_t>(eq - word));
  // Later '=' signs stay in the value: A=B=C gives key A and value B=C, and A= gives an empty
  // value.
  std::string value(eq + 1);
  std::string problem = bindingProblem(key, value);
  if (!problem.empty()) return "--set " + std::string(word) + ": " + problem;
  options.bindings.emplace_back(key, value);
  return std::string();
}

}  // namespace

std::string bindingProblem(const std::string& key, const std::string& value) {
  if (key.empty()) return "the key is empty";
  for (char c : key)
    if (!isKeyChar(c)) return "the key may hold only letters, digits and _";
  // The space put in front lets the search also catch a value that starts with +].
  if ((" " + value).find(" +]") != std::string::npos) return "the value may not hold \" +]\"";
  // The 3 counts the " = " between key and value: a key of 5 characters leaves room for a value of
  // 1982.
  if (key.size() + 3 + value.size() > MAX_BINDING_TEXT) return "the binding is too long";
  return std::string();
}

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool options = true;
  // Keeps the first problem; parsing goes on after it, and takeBinding's empty string leaves the
  // field unset.
  auto setProblem = [&](const std::string& problem) {
    if (line.problem.empty()) line.problem = problem;
  };
  for (int i = 1; i < argc && !line.output; ++i) {
    const char* word = argv[i];
    // Once the input is set, the next word is the output even if it starts with '-'; a lone "-" is
    // a name too.
    if (!options || line.input || word[0] != '-' || word[1] == '\0') {
      (line.input ? line.output : line.input) = word;
    } else if (std::strcmp(word, "--") == 0) {
      options = false;
    } else if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
      // The first of --help and --version wins.
      if (line.action == CommandLine::RUN) line.action = CommandLine::HELP;
    } else if (std::strcmp(word, "--version") == 0) {
      if (line.action == CommandLine::RUN) line.action = CommandLine::VERSION;
    } else if (std::strcmp(word, "--strict") == 0) {
      line.options.strict = true;
    } else if (std::strcmp(word, "--messages=located") == 0) {
      line.form = zel::MessageForm::Located;
    } else if (std::strcmp(word, "--messages=classic") == 0) {
      line.form = zel::MessageForm::Classic;
    } else if (std::strncmp(word, "--messages=", 11) == 0) {
      setProblem(std::string("--messages takes located or classic, not ") + (word + 11));
    } else if (std::strcmp(word, "--set") == 0) {
      if (i + 1 < argc)
        setProblem(takeBinding(argv[++i], line.options));
      else
        setProblem("--set needs KEY=VALUE");
    } else if (std::strncmp(word, "--set=", 6) == 0) {
      setProblem(takeBinding(word + 6, line.options));
    } else {
      setProblem(std::string("unknown option ") + word);
    }
  }
  return line;
}
