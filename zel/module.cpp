// Files, bindings and whole-file reading and writing of a stage.
#include "module.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "fatal.h"
#include "number_text.h"
#include "text_reader.h"

const char* const AD_ZEL_VERSION = "AD_ZEL_VERSION";
const char* const AD_PREFIX = "AD_PREFIX";
const char* const AD_DERIV_ORDER = "AD_DERIV_ORDER";
const char* const AD_GENERATE_MPI = "AD_GENERATE_MPI";
const char* const GRAD_INLINE = "GRAD_INLINE";
const char* const GRAD_MAX = "GRAD_MAX";
const char* const GRAD_CALL_PARAMS = "GRAD_CALL_PARAMS";
const char* const GRAD_MAX_ARITY = "GRAD_MAX_ARITY";
const char* const GRAD_NO_OPTIMIZE = "GRAD_NO_OPTIMIZE";
const char* const AD_HEADER = "AD_HEADER";
const char* const AD_INIT_FUNC = "AD_INIT_FUNC";
const char* const AD_FINAL_FUNC = "AD_FINAL_FUNC";
const char* const AD_NO_INVARIANTS = "AD_NO_INVARIANTS";
const char* const AD_BANNER = "AD_BANNER";
const char* const AD_INIT_FUNC_ARGS = "AD_INIT_FUNC_ARGS";
const char* const AD_POINTER_DERIV = "AD_POINTER_DERIV";

namespace {

[[noreturn]] void noOutputFile() { zel::moduleError("%s", "Output file not specified!!\n"); }

bool sameFile(const struct stat& a, const char* name) {
  struct stat b;
  return ::stat(name, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// The input is opened before the output, so an unreadable input never
// truncates the output; an output that names the input file is refused
// before it is opened, since opening it would empty the input.
Module::Module(const char* inputName, const char* outputName, ZEL* prototype)
    : prototype_(prototype ? prototype : new ZEL(0)) {
  struct stat inputStat {};
  if (inputName) {
    input_ = std::make_unique<std::ifstream>();
    bool regular = ::stat(inputName, &inputStat) == 0 && !S_ISDIR(inputStat.st_mode);
    if (regular) input_->open(inputName, std::ios::in | std::ios::binary);
    if (!regular || !input_->is_open()) zel::cannotOpenForReading(inputName);
  }
  if (outputName) {
    if (inputName && sameFile(inputStat, outputName))
      zel::moduleError("Module error: cannot write %s: it is the input file\n", outputName);
    output_ = std::make_unique<std::ofstream>(outputName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!output_->is_open()) zel::moduleError("Module error: cannot open %s for writing", outputName);
    outputName_ = outputName;
  }
  bindings_ = new ZEL(BIND_T);
  returnBindings_ = new ZEL(BIND_T);
}

Module::~Module() {
  output_.reset();
  input_.reset();
}

ZEL* Module::process(ZEL*) { zel::fatalError(1, "Module Error: the \"process\" method not defined!\n"); }

ZEL* Module::fromText() {
  if (!input_) zel::moduleError("%s", "Module error: no input file given\n");
  if (!output_) noOutputFile();
  return readTrees(*input_);
}

// The opening word of every top-level tree must open a node; anything else
// means the input is not in the text form at all.
ZEL* Module::readTrees(std::istream& in) {
  ZEL* head = nullptr;
  ZEL* last = nullptr;
  std::string opening;
  while (readWord(in, opening)) {
    if (opening[0] != '[') zel::notZelText();
    ZEL* tree = ::text2ZEL(in, *prototype_);
    if (!tree) break;
    if (tree->type() == BIND_T) {
      bindings_ = tree;
      const char* version = nullptr;
      version_ = tree->getAttr(AD_ZEL_VERSION, &version) ? textToInt(version) : DEFAULT_ZEL_VERSION;
      returnBindings_ = new ZEL(*tree);
      continue;
    }
    linkSiblings(head, last, tree);
  }
  return head;
}

ZEL* Module::text2ZEL() { return input_ ? ::text2ZEL(*input_, *prototype_) : nullptr; }

void Module::toText(ZEL* trees, std::ostream* out) {
  if (!out) {
    if (!output_) noOutputFile();
    out = output_.get();
  }
  returnBindings_->ZEL2Text(*out, version_);
  *out << '\n';
  for (ZEL* tree = trees; tree; tree = tree->r()) {
    tree->ZEL2Text(*out, version_);
    *out << '\n';
  }
  out->flush();
  if (!*out) zel::moduleError("Module error: cannot write %s\n", outputName_.c_str());
}

int Module::getBinding(const char* key, const char** value) const {
  return bindings_ ? bindings_->getAttr(key, value) : 0;
}

int Module::getReturnBinding(const char* key, const char** value) const {
  return returnBindings_ ? returnBindings_->getAttr(key, value) : 0;
}

void Module::setBinding(const char* key, const char* value) { bindings_->addAttr(key, value); }

void Module::setReturnBinding(const char* key, const char* value) {
  returnBindings_->addAttr(key, value);
}

void Module::appendBinding(const char* key, const char* value, char separator) {
  bindings_->appendAttr(key, value, separator);
}

void Module::appendReturnBinding(const char* key, const char* value, char separator) {
  returnBindings_->appendAttr(key, value, separator);
}

void Module::clearBindings() { bindings_->removeAllAttrs(); }
void Module::clearReturnBindings() { returnBindings_->removeAllAttrs(); }

ContainerIterator* Module::initBindingIterator() { return bindings_->initAttrIterator(); }

ContainerIterator* Module::initReturnBindingIterator() {
  return returnBindings_->initAttrIterator();
}
