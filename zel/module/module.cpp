// Files, bindings and whole-file reading and writing of a stage.
#include <zel/module/module.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string_view>

#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include <zel/support/messages.h>
#include <zel/support/descriptor_io.h>
#include <zel/support/number_text.h>
#include <zel/module/output_guard.h>
#include <zel/tree/text_reader.h>
#include <zel/support/thread_team.h>
#include <zel/support/whole_file.h>
#include <zel/tree/top_level_scan.h>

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

// Gathers what is written and hands it on to the output file in pieces of
// about a megabyte, so the file takes few large writes.
class ChunkedOutput : public std::streambuf, public TextSpill {
 public:
  explicit ChunkedOutput(zel::OutputFile& out) : out_(out) {}
  // What is gathered so far, for writers that append to it directly.
  std::string& text() { return text_; }
  void spill(std::string&) override {
    if (text_.size() >= PIECE) pass();
  }
  // Hands on what it holds; what is left at its end is dropped.
  void pass() {
    out_.write(text_.data(), text_.size());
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
  int sync() override {
    pass();
    return out_.failed() ? -1 : 0;
  }

 private:
  static constexpr size_t PIECE = size_t{1} << 20;
  zel::OutputFile& out_;
  std::string text_;
};

// The input is opened before the output, so an unreadable input never
// touches the output; an output that names the input file is refused
// before it is opened, since opening it would empty the input.
//
// "-" names standard input as INPUT and standard output as OUTPUT; standard
// output is written directly, never emptied or cut, since it may be a file
// the caller appends to.
Module::Module(const char* inputName, const char* outputName, ZEL* prototype, OutputMode outputMode)
    : prototype_(prototype ? prototype : new ZEL(0)) {
  struct stat inputStat {};
  if (inputName && std::strcmp(inputName, "-") == 0) {
    inputFd_ = ::dup(STDIN_FILENO);
    if (inputFd_ < 0 || ::fstat(inputFd_, &inputStat) != 0) zel::cannotOpenForReading(inputName, errno);
  } else if (inputName) {
    int error = 0;
    if (::stat(inputName, &inputStat) != 0)
      error = errno;
    else if (S_ISDIR(inputStat.st_mode))
      error = EISDIR;
    else if ((inputFd_ = ::open(inputName, O_RDONLY)) < 0)
      error = errno;
    if (inputFd_ < 0) zel::cannotOpenForReading(inputName, error);
  }
  if (outputName && std::strcmp(outputName, "-") == 0) {
    int fd = ::dup(STDOUT_FILENO);
    if (fd < 0)
      zel::fileError("Module error: cannot open %s for writing", outputName, "cannot open for writing", errno);
    target_ = zel::GuardedOutput::direct(fd, outputName);
    output_ = &target_->file();
  } else if (outputName) {
    if (inputName && zel::sameFile(inputStat, outputName))
      zel::fileError("Module error: cannot write %s: it is the input file\n", outputName,
                     "cannot write: it is the input file", 0);
    target_ = zel::GuardedOutput::open(outputName, outputMode == OutputMode::Replace);
    output_ = &target_->file();
    if (outputMode == OutputMode::Replace) target_->guard();
  }
  bindings_ = new ZEL(BIND_T);
  returnBindings_ = new ZEL(BIND_T);
}

Module::~Module() {
  for (ZEL* shared : sharedConsts_) delete shared;
  streamed_.reset();
  chunks_.reset();
  target_.reset();  // an unfinished output ends holding what was written
  input_.reset();
  inputBuffer_.reset();
  zel::forgetInputText(text_.get());
  if (inputFd_ >= 0) ::close(inputFd_);
}

ZEL* Module::process(ZEL*) { zel::fatalError(1, "Module Error: the \"process\" method not defined!\n"); }

ZEL* Module::fromText() {
  if (inputFd_ < 0) zel::moduleError("%s", "Module error: no input file given\n");
  if (!output_) noOutputFile();
  return readTrees(inputStream());
}

std::istream& Module::inputStream() {
  if (!input_) {
    inputBuffer_ = std::make_unique<zel::InputStream>(inputFd_);
    input_ = std::make_unique<std::istream>(inputBuffer_.get());
  }
  return *input_;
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

// The input may be a pipe, so it is read once, whole, and its trees found
// in the text (zel/tree/top_level_scan.h) with the reader's checks and errors.
const std::vector<Module::TreeSpan>& Module::scanInput() {
  zel::ThreadTeam alone(1);
  return scanInput(alone);
}

const std::vector<Module::TreeSpan>& Module::scanInput(zel::ThreadTeam& team) {
  if (inputFd_ < 0) zel::moduleError("%s", "Module error: no input file given\n");
  if (!output_) noOutputFile();
  text_ = std::make_unique<zel::InputText>();
  zel::setInputText(text_.get());
  zel::ScannedTrees scanned;
  zel::scanTopLevelTrees(inputFd_, *text_, team, zel::TreeScanOptions(), scanned);
  spans_.swap(scanned.spans);
  cutOff_ = scanned.cutOff;
  if (scanned.haveBindings) takeBindings(parseTree(scanned.bindings));
  return spans_;
}

ZEL* Module::parseTree(const TreeSpan& span) const {
  const char* text = text_->text().data();
  return ::text2ZEL(text + span.begin, text + span.end, *prototype_);
}

ZEL* Module::parseTreeOnce(const TreeSpan& span) {
  ZEL* tree = parseTree(span);
  text_->release(span.begin, span.end);
  return tree;
}

void Module::beginOutput() {
  if (!output_) noOutputFile();
  target_->guard();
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
  output_->write(text.data(), text.size());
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
  finishFile();
}

// A write that failed on the way, or a rename that fails, empties the
// output through the failure cleanup.
void Module::finishFile() {
  if (output_->failed() || !target_->finish()) cannotWriteOutput();
}

// The reason is the failed write's, or else that of the step that put the
// output in place (finish leaves it in errno).
void Module::cannotWriteOutput() {
  int error = output_ && output_->failed() ? output_->error() : errno;
  zel::fileError("Module error: cannot write %s\n", target_ ? target_->name().c_str() : "", "cannot write", error);
}

ZEL* Module::text2ZEL() { return inputFd_ >= 0 ? ::text2ZEL(inputStream(), *prototype_) : nullptr; }

// Without a stream, to the output file; a replaced file is cut to what was
// written.
void Module::toText(ZEL* trees, std::ostream* out) {
  std::unique_ptr<ChunkedOutput> file;
  std::unique_ptr<std::ostream> fileStream;
  if (!out) {
    if (!output_) noOutputFile();
    file = std::make_unique<ChunkedOutput>(*output_);
    fileStream = std::make_unique<std::ostream>(file.get());
    out = fileStream.get();
  }
  returnBindings_->ZEL2Text(*out, version_);
  *out << '\n';
  for (ZEL* tree = trees; tree; tree = tree->r()) {
    tree->ZEL2Text(*out, version_);
    *out << '\n';
  }
  out->flush();
  if (!*out) cannotWriteOutput();
  if (file) finishFile();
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

// The bindings tree is the one BIND_T tree of the input, and the return
// bindings start as its copy, so an override goes into both; the version of
// the text form follows AD_ZEL_VERSION as takeBindings reads it.
void Module::overrideBinding(const char* key, const char* value) {
  bindings_->addAttr(key, value);
  returnBindings_->addAttr(key, value);
  if (std::strcmp(key, AD_ZEL_VERSION) == 0) version_ = textToInt(value);
}
