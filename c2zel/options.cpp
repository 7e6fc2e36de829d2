// Reading c2zel's command line and writing the bindings it becomes
// (options.h). Option values may follow as the next word or, for -I and
// -D, be glued to the option (-Iinclude, -DN=4), as compilers accept them.
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cfront/chain_bindings.h"
#include "runtime/routine_contract.h"

namespace c2zel {
namespace {

constexpr long MAX_GRAD_MAX = 1000000;

bool number(const char* word, long low, long high, long& out) {
  if (!word || word[0] < '0' || word[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(word, &end, 10);
  if (*end != '\0' || errno == ERANGE || n < low || n > high) return false;
  out = n;
  return true;
}

}  // namespace

Request parseOptions(int argc, char** argv, Options& o, std::string& problem) {
  std::vector<std::string> files;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string w = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (optionsEnd || w.empty() || w[0] != '-' || w == "-") {
      files.push_back(w);
      continue;
    }
    if (w == "--") {
      optionsEnd = true;
    } else if (w == "--help" || w == "-h") {
      return Request::Help;
    } else if (w == "--version") {
      return Request::Version;
    } else if (w == "--function") {
      if (!next || !*next) {
        problem = "--function needs a function name";
        return Request::Error;
      }
      o.front.functions.push_back(next);
      ++i;
    } else if (w == "--plan") {
      if (!next || !*next) {
        problem = "--plan needs a file name";
        return Request::Error;
      }
      o.planFile = next;
      ++i;
    } else if (w.compare(0, 7, "--plan=") == 0) {
      if (w.size() == 7) {
        problem = "--plan needs a file name";
        return Request::Error;
      }
      o.planFile = w.substr(7);
    } else if (w == "--grad-max") {
      if (!number(next, 1, MAX_GRAD_MAX, o.gradMax)) {
        problem = "--grad-max needs a whole number from 1 to " + std::to_string(MAX_GRAD_MAX) +
                  (next ? std::string(", not ") + next : std::string());
        return Request::Error;
      }
      ++i;
    } else if (w == "--max-arity") {
      long m = 0;
      if (!number(next, 0, ad_adj::LARGEST_ARITY, m)) {
        problem = "--max-arity needs a whole number from 0 to " + std::to_string(ad_adj::LARGEST_ARITY) +
                  " (the largest arity of the run-time library)" + (next ? std::string(", not ") + next : std::string());
        return Request::Error;
      }
      o.maxArity = static_cast<int>(m);
      ++i;
    } else if (w == "--inline") {
      o.gradInline = true;
    } else if (w == "--no-optimize") {
      o.noOptimize = true;
    } else if (w == "-I" || w == "-D") {
      if (!next || !*next) {
        problem = w + (w == "-I" ? " needs a folder" : " needs NAME or NAME=VALUE");
        return Request::Error;
      }
      o.front.parserArgs.push_back(w + next);
      ++i;
    } else if ((w.compare(0, 2, "-I") == 0 || w.compare(0, 2, "-D") == 0) && w.size() > 2) {
      o.front.parserArgs.push_back(w);
    } else {
      problem = "unknown option " + w;
      return Request::Error;
    }
  }
  for (const std::string& a : o.front.parserArgs) {
    if (a.compare(0, 2, "-D") == 0 && (a.size() == 2 || a[2] == '=')) {
      problem = a + " names no macro";
      return Request::Error;
    }
  }
  if (files.size() != 2) {
    problem = files.size() < 2 ? "SOURCE and STATEMENTS are needed" : "too many file names";
    return Request::Error;
  }
  o.source = files[0];
  o.output = files[1];
  return Request::Run;
}

std::string bindingsLine(const Options& o, const std::string& planKey) {
  std::string b = "[ BIND_T";
  auto bind = [&](const char* name, const std::string& value) {
    b += " [+ ";
    b += name;
    b += " = ";
    b += value;
    b += " +]";
  };
  bind("GRAD_MAX", std::to_string(o.gradMax));
  if (o.gradInline) bind("GRAD_INLINE", "yes");
  if (o.maxArity >= 0) bind("GRAD_MAX_ARITY", std::to_string(o.maxArity));
  if (o.noOptimize) bind("GRAD_NO_OPTIMIZE", "1");
  bind(cfront::PLAN_KEY_BINDING, planKey);
  b += " ]";
  return b;
}

}  // namespace c2zel
