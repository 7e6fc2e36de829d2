// Generated variables and constants of a module.
//
// Every temporary is named "!!" + declared type name + "_" + number, made by
// getVar and recorded once in the variable list, which the driver turns into
// the comma-terminated VARS_A list of the tree it generated. Recording a name
// costs the same however many exist (var_list.h).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zel/support/check.h>
#include <zel/support/fatal.h>
#include <zel/support/number_text.h>
#include <zel/module/module.h>

ZELString& Module::getNextLocalCount() { return *new ZELString(localCount_++); }

namespace {

// "!!" typeName "_" suffix, built in one piece.
std::string generatedName(const char* typeName, const char* suffix) {
  size_t typeLength = std::strlen(typeName);
  size_t suffixLength = std::strlen(suffix);
  std::string name(3 + typeLength + suffixLength, '_');
  name[0] = name[1] = '!';
  std::memcpy(&name[2], typeName, typeLength);
  std::memcpy(&name[3 + typeLength], suffix, suffixLength);
  return name;
}

}  // namespace

std::string Module::newVarName(int number, const char* typeName) {
  if (!typeSystem_.get(typeName)) zel::undefinedTypeName(typeName);
  char buf[100];
  formatInt(buf, number);
  std::string varName = generatedName(typeName, buf);
  recordVar(varName.c_str());
  return varName;
}

ZEL* Module::getVar(const char* name, const char* typeName) {
  ZELType* type = typeSystem_.get(typeName);
  if (!type) zel::undefinedTypeName(typeName);
  std::string varName;
  if (name && *name) {
    varName = generatedName(typeName, name);
  } else {
    ZELString& count = getNextLocalCount();
    varName = generatedName(typeName, count.text());
    delete &count;
  }
  recordVar(varName.c_str());
  ZEL* var = new ZEL(type->getType() == ACTIVE_TYPE ? VAR_T : LOC_T);
  var->addAttr(NAME_A, varName.c_str());
  return var;
}

ZEL* Module::getVar(int number, const char* typeName) {
  char buf[100];
  formatInt(buf, number);
  return getVar(buf, typeName);
}

void Module::recordVar(const char* name) { vars_->add(name); }

// The list is joined first and appended once, so its length costs linear time.
int Module::buildVarList(ZELString& out) {
  std::string joined;
  vars_->join(joined);
  out += joined.c_str();
  return vars_->count();
}

void Module::clearVarList() { vars_->clear(); }

// Names of any length are split; one without "!!" or "_" is an invariant
// failure, since only generated names are ever given.
void Module::parseVarName(ZEL* var, ZELString& text, int& number) {
  const char* name = var->getAttr(NAME_A);
  ZEL_INVARIANT(name && std::strncmp(name, "!!", 2) == 0, "zel/module");
  std::string rest = name + 2;
  rest = rest.substr(0, rest.find_first_of(" \t\n\v\f\r"));
  size_t underscore = rest.find('_');
  ZEL_INVARIANT(underscore != std::string::npos, "zel/module");
  number = textToInt(rest.c_str() + underscore + 1);
  text = rest.c_str();
}

ZEL* Module::getConst(const char* text) {
  ZEL* constant = new ZEL(CONST_T);
  constant->addAttr(VALUE_A, text);
  return constant;
}

ZEL* Module::getConst(int value) {
  char buf[100];
  formatInt(buf, value);
  return getConst(buf);
}

// The constants the rules make most often (0, 1 and -1) are copies of one
// node each, made once on the heap, so they share its attribute list; the
// list is copied only if a copy changes it.
ZEL* Module::getConst(double value) {
  int slot = value == 0.0 && !std::signbit(value) ? 0 : value == 1.0 ? 1 : value == -1.0 ? 2 : -1;
  if (slot >= 0) {
    ZEL*& shared = sharedConsts_[slot];
    if (!shared) {
      zel::HeapScope heap;
      char buf[100];
      formatDouble(buf, value);
      shared = getConst(buf);
    }
    return static_cast<ZEL*>(shared->shallowCopy());
  }
  char buf[100];
  formatDouble(buf, value);
  return getConst(buf);
}

const char* Module::getPrefix() {
  const char* value = nullptr;
  prefix_ = getBinding(AD_PREFIX, &value) ? value : "";
  return prefix_.c_str();
}

int Module::getDerivOrder() const {
  const char* value = nullptr;
  return getBinding(AD_DERIV_ORDER, &value) ? textToInt(value) : -1;
}
