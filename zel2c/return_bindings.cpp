// Reading the generator's return bindings; see return_bindings.h.
#include "return_bindings.h"

#include <memory>
#include <sstream>

#include <zel/object/attributes.h>
#include "cfront/chain_bindings.h"
#include "cfront/chain_failure.h"

namespace zel2c {

namespace {

constexpr const char* GRAD_MAX_CONSTANT = "AD_CONST_ad_GRAD_MAX";
constexpr const char* HEADER_BINDING = "AD_HEADER";
constexpr const char* TYPE_PREFIX = "AD_TYPE_";
constexpr const char* DERIV_PREFIX = "AD_DERIV_";

// A text shorter than the prefix compares unequal, so it needs no length check of its own.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The value of item KEY=value in a declaration "scope=local  type=float ...",
// whose items are separated by blanks; empty when it has none.
std::string declarationItem(const std::string& declaration, const std::string& key) {
  // Adding the '=' makes the whole key match: "type" finds "type=float" but not "typed=float". The
  // first match wins, and an item with nothing after its '=' looks the same as a missing one.
  std::istringstream items(declaration);
  std::string item;
  while (items >> item)
    if (startsWith(item, key + "=")) return item.substr(key.size() + 1);
  return std::string();
}

// At most nine digits keep the value (999999999 at the largest) within any long, so std::stol
// cannot throw out of range. Signs and blanks fail the digit test, and "0" fails the last one.
bool isPositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::stol(text) > 0;
}

// A header name the #include line can carry as it is: "ad_adj", "lib/ad_adj".
bool isPlainHeaderName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/' ||
          c == '.' || c == '-'))
      return false;
  return true;
}

// Only an absent binding throws here; an empty value is returned, and judging it is left to the
// caller.
std::string required(const ZEL& bindings, const char* key, const char* meaning) {
  const char* value = bindings.getAttr(key);
  if (!value)
    throw cfront::ChainFailure(std::string("no ") + key + " binding (" + meaning +
                               "): GENERATED must be the generator's output for the statements c2zel wrote");
  return value;
}

void readTemporaryType(ReturnBindings& result, const std::string& type, const std::string& declaration) {
  // A type that is not a local scalar is passed over without a fault, also when either item is
  // missing. If a block then declares a temporary of it, TemporaryTable::declare throws.
  if (declarationItem(declaration, "scope") != "local" || declarationItem(declaration, "shape") != "scalar") return;
  std::string kind = declarationItem(declaration, "type");
  if (kind == "float")
    result.temporaryTypes[type] = "double";
  else if (kind == "integer")
    result.temporaryTypes[type] = "int";
  else
    throw cfront::ChainFailure(std::string(TYPE_PREFIX) + type + " declares the type '" + kind +
                               "', which zel2c cannot give a C type (float or integer)");
}

}  // namespace

ReturnBindings readReturnBindings(const ZEL& bindings) {
  ReturnBindings result;
  // The key is only carried along here; checkPlanBelongs compares it with the key of the plan file
  // once that is read.
  result.planKey = required(bindings, cfront::PLAN_KEY_BINDING, "the key of c2zel's plan");

  std::string constant = required(bindings, GRAD_MAX_CONSTANT, "the length of a gradient");
  // A constant "type=integer  default=8" gives "8". It stays text, since the output needs its
  // digits and not its value.
  result.gradMax = declarationItem(constant, "default");
  if (!isPositiveNumber(result.gradMax))
    throw cfront::ChainFailure(std::string(GRAD_MAX_CONSTANT) + " = '" + constant +
                               "' gives ad_GRAD_MAX no positive integer default (the binding GRAD_MAX)");

  const char* header = bindings.getAttr(HEADER_BINDING);
  result.header = header ? header : "ad_adj";
  if (!isPlainHeaderName(result.header))
    throw cfront::ChainFailure(std::string(HEADER_BINDING) + " = '" + result.header + "' is not a plain header name");

  // The iterator belongs to this function, so the unique_ptr frees it also when readTemporaryType
  // throws.
  std::unique_ptr<ContainerIterator> it(bindings.initAttrIterator());
  while (it && static_cast<int>(*it)) {
    // The increment returns the current attribute and moves on, so neither branch below has to
    // advance the loop.
    const Attr* attr = static_cast<const Attr*>((*it)++);
    std::string name = attr->name();
    // The rest of the name is the key: "AD_TYPE_loc" fills temporaryTypes["loc"].
    if (startsWith(name, TYPE_PREFIX))
      readTemporaryType(result, name.substr(std::string(TYPE_PREFIX).size()), attr->val().text());
    else if (startsWith(name, DERIV_PREFIX))
      result.derivativeObjects.insert(name.substr(std::string(DERIV_PREFIX).size()));
  }
  return result;
}

}  // namespace zel2c
