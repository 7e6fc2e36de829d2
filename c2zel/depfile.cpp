// Writing the rule of the files SOURCE reads (depfile.h).
#include "depfile.h"

#include <filesystem>

namespace c2zel {
namespace {

// The path as make reads one word of a rule: absolute, so the rule holds
// wherever the build runs it, with the characters make treats apart escaped.
std::string ruleWord(const std::string& path) {
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  std::string word;
  for (char c : absolute) {
    if (c == ' ' || c == '#') word += '\\';
    if (c == '$') word += '$';
    word += c;
  }
  return word;
}

}  // namespace

std::string depfileText(const std::string& target, const std::string& source, const std::vector<std::string>& headers) {
  std::string text = ruleWord(target) + ": " + ruleWord(source);
  for (const std::string& header : headers) text += " \\\n  " + ruleWord(header);
  return text + "\n";
}

}  // namespace c2zel
