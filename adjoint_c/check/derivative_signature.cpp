// Reading F's parameters from F_d's header (see derivative_signature.h).
#include "check/derivative_signature.h"

#include <cctype>
#include <set>
#include <sstream>

namespace adjoint_c {
namespace {

// One parameter of the header: its type as written and its name.
struct Declared {
  std::string type;
  std::string name;
  std::string text;  // the whole parameter
};

std::string trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t\n");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\n") + 1 - begin);
}

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "const double *d_x": type "const double *", name "d_x".
Declared declared(const std::string& text) {
  std::size_t nameBegin = text.size();
  while (nameBegin > 0 && isNameCharacter(text[nameBegin - 1])) --nameBegin;
  return Declared{trimmed(text.substr(0, nameBegin)), text.substr(nameBegin), text};
}

// The parameters between the header's outer parentheses, split at commas.
std::vector<Declared> declaredParams(const std::string& list) {
  std::vector<Declared> params;
  if (trimmed(list) == "void" || trimmed(list).empty()) return params;
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) params.push_back(declared(trimmed(item)));
  return params;
}

// A whole-number type of the kind a size or a count has: every word one of
// these, and no pointer or array.
bool isWholeNumber(const std::string& type) {
  static const std::set<std::string> words{"const", "int", "long", "short", "unsigned", "signed", "size_t"};
  std::stringstream in(type);
  std::string word;
  bool any = false;
  while (in >> word) {
    if (!words.count(word)) return false;
    any = true;
  }
  return any;
}

// Whether next is the derivative object of p: a pointer to double named
// p's name after the file's prefix of derivative names (d_, dd_, ...), the
// seed of a written scalar (ad_seed_x) or F_b's adjoint (x_b). A passive
// double parameter (--independent, --dependent) has none.
bool isDerivativeOf(const Declared& next, const Declared& p) {
  if (next.type != "double *" && next.type != "const double *") return false;
  if (next.name == "ad_seed_" + p.name || next.name == p.name + "_b") return true;  // a seed, F_b's adjoint
  const std::size_t prefix = next.name.size() - p.name.size();
  if (next.name.size() <= p.name.size() + 1 || next.name.compare(prefix, std::string::npos, p.name) != 0)
    return false;
  if (next.name[prefix - 1] != '_') return false;
  for (std::size_t i = 0; i + 1 < prefix; ++i)
    if (next.name[i] != 'd') return false;
  return true;
}

}  // namespace

DerivativeSignature readDerivativeSignature(const cfront::Function& function) {
  DerivativeSignature sig;
  sig.function = function.name;
  sig.header = function.header;
  sig.returnsDouble = function.returnsDouble;
  const std::size_t open = function.header.find('(');
  sig.derivative = declared(trimmed(function.header.substr(0, open))).name;
  const std::vector<Declared> params =
      declaredParams(function.header.substr(open + 1, function.header.rfind(')') - open - 1));
  const std::size_t end = params.size() - (function.returnsDouble ? 1 : 0);  // d_return is not F's
  for (std::size_t i = 0; i < end; ++i) {
    const Declared& p = params[i];
    const bool doubles = p.type == "double" || p.type == "const double" || p.type == "double *" ||
                         p.type == "const double *";
    if (doubles && (i + 1 >= end || !isDerivativeOf(params[i + 1], p))) {
      if (sig.problem.empty())
        sig.problem = "its parameter '" + p.text + "' is passive (--independent, --dependent), which the check "
                      "does not take yet";
    } else if (p.type == "double" || p.type == "const double") {
      sig.params.push_back({p.name, ParamRole::Scalar});
      ++i;  // its derivative object
    } else if (p.type == "double *" || p.type == "const double *") {
      sig.params.push_back({p.name, p.type == "double *" ? ParamRole::Array : ParamRole::ConstArray});
      ++i;
    } else if (isWholeNumber(p.type)) {
      sig.params.push_back({p.name, ParamRole::Integer});
    } else if (sig.problem.empty()) {
      sig.problem = "its parameter '" + p.text + "' is neither a double, an array of doubles nor a whole number";
    }
  }
  std::size_t integers = 0;
  for (const CheckedParam& p : sig.params) integers += p.role == ParamRole::Integer;
  if (integers > MAX_INTEGERS && sig.problem.empty())
    sig.problem = "it has more than " + std::to_string(MAX_INTEGERS) + " integer parameters";
  return sig;
}

}  // namespace adjoint_c
