// Files, bindings and whole-file reading and writing of a stage.
#include "module.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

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

}  // namespace

// Gathers what is written and hands it on to a stream in pieces of about a
// megabyte, so the file stream takes few large writes.
class ChunkedOutput : public std::streambuf, public TextSpill {
 public:
  explicit ChunkedOutput(std::ostream& out) : out_(out) {}
  // What is gathered so far, for writers that append to it directly.
  std::string& text() { return text_; }
  void spill(std::string&) override {
    if (text_.size() >= PIECE) pass();
  }
  // Hands on what it holds; what is left at its end is dropped.
  void pass() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) text_.push_back(static_cast<char>(c));
    if (text_.size() >= PIECE) pass();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text_.append(s, static_cast<size_t>(n));
    if (text_.size() >= PIECE) pass();
    return n;
  }

 private:
  static constexpr size_t PIECE = size_t{1} << 20;
  std::ostream& out_;
  std::string text_;
};

namespace {

// The name of the output file a failure must leave empty, while a module
// is writing it.
const std::string* startedOutput = nullptr;

void emptyStartedOutput() {
  if (startedOutput) (void)::truncate(startedOutput->c_str(), 0);
}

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
  for (ZEL* shared : sharedConsts_) delete shared;
  stopEmptyingOnFailure();
  streamed_.reset();
  chunks_.reset();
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
      takeBindings(tree);
      continue;
    }
    linkSiblings(head, last, tree);
  }
  return head;
}

// A BIND_T tree becomes the bindings and, copied, the return bindings.
void Module::takeBindings(ZEL* tree) {
  bindings_ = tree;
  const char* version = nullptr;
  version_ = tree->getAttr(AD_ZEL_VERSION, &version) ? textToInt(version) : DEFAULT_ZEL_VERSION;
  returnBindings_ = new ZEL(*tree);
}

// The input may be a pipe, so it is read once, whole; the trees are then
// found in the text, the way readTrees reads them.
const std::vector<Module::TreeSpan>& Module::scanInput() {
  if (!input_) zel::moduleError("%s", "Module error: no input file given\n");
  if (!output_) noOutputFile();
  // A file is read in one piece of its own size; a pipe in pieces.
  std::streambuf* in = input_->rdbuf();
  std::streamoff size = in->pubseekoff(0, std::ios::end, std::ios::in);
  size_t chunk = size_t{1} << 20;
  if (size > 0 && in->pubseekoff(0, std::ios::beg, std::ios::in) == 0) chunk = static_cast<size_t>(size) + 1;
  for (;;) {
    size_t old = text_.size();
    text_.resize(old + chunk);
    std::streamsize got = in->sgetn(&text_[old], static_cast<std::streamsize>(chunk));
    text_.resize(old + static_cast<size_t>(got > 0 ? got : 0));
    if (got < static_cast<std::streamsize>(chunk)) break;
  }
  const char* const start = text_.data();
  const char* const end = start + text_.size();
  const char* p = start;
  std::string opening;
  bool haveBindings = false;
  TreeSpan bindings{0, 0};
  spans_.clear();
  while (readWord(p, end, opening)) {
    if (opening[0] != '[') zel::notZelText();
    TreeSpan span{static_cast<size_t>(p - start), 0};
    int rootType = 0;
    if (!checkTree(p, end, &rootType)) break;
    span.end = static_cast<size_t>(p - start);
    if (rootType == BIND_T) {
      bindings = span;
      haveBindings = true;
    } else {
      spans_.push_back(span);
    }
  }
  if (haveBindings) takeBindings(parseTree(bindings));
  return spans_;
}

ZEL* Module::parseTree(const TreeSpan& span) const {
  return ::text2ZEL(text_.data() + span.begin, text_.data() + span.end, *prototype_);
}

void Module::beginOutput() {
  if (!output_) noOutputFile();
  startedOutput = &outputName_;
  zel::setFailureCleanup(emptyStartedOutput);
  chunks_ = std::make_unique<ChunkedOutput>(*output_);
  streamed_ = std::make_unique<std::ostream>(chunks_.get());
  std::string text;
  treeText(returnBindings_, text);
  writeText(text);
}

void Module::treeText(ZEL* tree, std::string& out) const {
  tree->appendText(out, version_);
  out.push_back('\n');
}

// A failed write leaves the stream failed; it is reported once, at the end.
// Text given whole goes straight to the file, after what writeTree gathered.
void Module::writeText(const std::string& text) {
  chunks_->pass();
  output_->write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The text goes straight into the gathered piece, which streamed_ writes to
// as well, so the order holds.
void Module::writeTree(ZEL* tree) {
  std::string& text = chunks_->text();
  tree->appendText(text, version_, chunks_.get());
  text.push_back('\n');
  chunks_->spill(text);
}

void Module::finishOutput() {
  chunks_->pass();
  streamed_.reset();
  chunks_.reset();
  output_->flush();
  if (!*output_) zel::moduleError("Module error: cannot write %s\n", outputName_.c_str());
  stopEmptyingOnFailure();
}

void Module::stopEmptyingOnFailure() {
  if (startedOutput != &outputName_) return;
  startedOutput = nullptr;
  zel::setFailureCleanup(nullptr);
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
