// Declared types and the declarations a module publishes as return bindings.
//
// A later stage declares what the generated code uses from return bindings
// such as AD_TYPE_adj = "scope=local  type=float  shape=scalar": a key made of
// a prefix and the name, and blank-separated keyword=text items. Each keyword
// text ends in a blank, so two blanks stand between items. Keys and values
// are built in growing strings, so long names are never cut short.
#include <cstring>
#include <string>

#include <zel/support/fatal.h>
#include <zel/module/module.h>

// Compared in place, without a probe type: getVar looks up a type each time.
ZELType* ZELTypeSystem::get(const char* name) {
  for (Element* e = head(); e; e = e->getNext()) {
    Object* data = e->getData();
    if (data->isA() != TYPE_CLASS) continue;
    const char* text = static_cast<ZELType*>(data)->text();
    if (text[0] == name[0] && std::strcmp(text, name) == 0) return static_cast<ZELType*>(data);
  }
  return nullptr;
}

int ZELTypeSystem::exist(const char* name, int detach) {
  ZELType probe(name, 0, 0, nullptr);
  Object* found = find(&probe, detach);
  if (found && detach) delete found;
  return found != nullptr;
}

void ZELTypeSystem::remove(const char* name) {
  ZELType probe(name, 0, 0, nullptr);
  delete find(&probe, 1);
}

namespace {

const char* scopeKeyword(int scope) {
  static const char* const keywords[] = {"local ", "function ", "global "};
  if (scope > GLOBAL_SCOPE) zel::fatalError(1, "Module Error: unknown scope value: %d\n", scope);
  return keywords[scope];
}

const char* typeKeyword(int type) {
  static const char* const keywords[] = {"integer ", "float ", "active ", "void "};
  if (type > VOID_TYPE) zel::fatalError(1, "Module Error: unknown type value: %d\n", type);
  return keywords[type];
}

}  // namespace

ZELString& Module::getNextGlobalCount() { return *new ZELString(globalCount_++); }

void Module::copyTypes(const Module& other) {
  for (Element* e = other.typeSystem_.head(); e; e = e->getNext())
    typeSystem_.addType(*static_cast<ZELType*>(e->getData()->copy()));
}

void Module::requireType(const char* typeName) {
  if (!typeSystem_.exist(typeName, 0))
    zel::undefinedTypeName(typeName);
}

std::string Module::implicitTypeName() {
  ZELString& count = getNextGlobalCount();
  std::string name = std::string(count.text()) + "type";
  delete &count;
  return name;
}

void Module::declareType(const char* name, int scope, int type, const char* shape) {
  typeSystem_.addType(*new ZELType(name, scope, type, shape));
  std::string scopePart = scope < 0 ? "" : std::string("scope=") + scopeKeyword(scope);
  std::string typePart = type < 0 ? "" : std::string("type=") + typeKeyword(type);
  std::string shapePart = shape ? std::string("shape=") + shape : "";
  std::string key = std::string("AD_TYPE_") + name;
  setReturnBinding(key.c_str(), (scopePart + " " + typePart + " " + shapePart).c_str());
}

void Module::declareGlobalConstant(const char* name, const char* typeName, const char* value) {
  requireType(typeName);
  std::string text = std::string("typename=") + typeName;
  if (value && *value) text += std::string(" default=") + value;
  setReturnBinding((std::string("AD_CONST_") + name).c_str(), text.c_str());
}

void Module::declareGlobalConstant(const char* name, int type, const char* value) {
  std::string typeName = implicitTypeName();
  declareType(typeName.c_str(), GLOBAL_SCOPE, type, "scalar");
  declareGlobalConstant(name, typeName.c_str(), value);
}

void Module::declareGlobalVar(const char* name, const char* typeName, const char* value) {
  requireType(typeName);
  std::string text = std::string("typename=") + typeName + " default=" + (value ? value : "");
  setReturnBinding((std::string("AD_VAR_") + name).c_str(), text.c_str());
}

void Module::declareGlobalVar(const char* name, int type, const char* shape, const char* value) {
  std::string typeName = implicitTypeName();
  declareType(typeName.c_str(), GLOBAL_SCOPE, type, shape);
  declareGlobalVar(name, typeName.c_str(), value);
}

void Module::declareDerivativeObject(const char* name, const char* typeName) {
  requireType(typeName);
  setReturnBinding((std::string("AD_DERIV_") + name).c_str(),
                   (std::string("typename=") + typeName).c_str());
}

void Module::declareDerivativeObject(const char* name, int type, const char* shape) {
  std::string typeName = implicitTypeName();
  declareType(typeName.c_str(), GLOBAL_SCOPE, type, shape);
  declareDerivativeObject(name, typeName.c_str());
}
