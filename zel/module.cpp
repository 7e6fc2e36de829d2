// Files, bindings and whole-file reading and writing of a stage.
#include "module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <mutex>
#include <ostream>
#include <string_view>

#include "fatal.h"
#include "message_form.h"
#include "messages.h"
#include "module_files.h"
#include "number_text.h"
#include "output_guard.h"
#include "text_reader.h"
#include "thread_team.h"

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

namespace {

bool sameFile(const struct stat& a, const char* name) {
  struct stat b;
  return ::stat(name, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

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
    if (inputName && sameFile(inputStat, outputName))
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

namespace {

bool isBlankChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What the top-level loop found in one part of the input.
struct ScannedPart {
  size_t begin = 0;  // where its first top-level word starts
  size_t limit = 0;  // the next part's begin, or the end of the text
  size_t stop = 0;   // where the loop stopped: the next word, or the end
  std::vector<Module::TreeSpan> spans;
  bool haveBindings = false;
  Module::TreeSpan bindings{0, 0};
  size_t cutOff = Module::NO_CUT_OFF;  // where a tree the input ends in starts
  zel::MessageLog messages;
  int exitStatus = 0;
  bool failed = false;
};

// The top-level loop of the reader over the text, from part.begin until the
// next word starts at or after part.limit, or the input ends (also inside
// an unfinished tree, as readTrees stops).
void scanTrees(std::string_view text, ScannedPart& part) {
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* p = start + part.begin;
  std::string opening;
  // Room for trees of a hundred bytes and more, so the list rarely moves.
  size_t last = std::min(part.limit, text.size());
  part.spans.reserve(last > part.begin ? (last - part.begin) / 100 + 1 : 1);
  for (;;) {
    while (p < end && isBlankChar(*p)) ++p;
    if (static_cast<size_t>(p - start) >= part.limit) break;
    if (!readWord(p, end, opening)) break;
    if (opening[0] != '[') zel::notZelText(p - opening.size());
    Module::TreeSpan span{static_cast<size_t>(p - start), 0};
    int rootType = 0;
    if (!checkTree(p, end, &rootType)) {
      part.cutOff = span.begin - opening.size();
      p = end;
      break;
    }
    span.end = static_cast<size_t>(p - start);
    if (rootType == BIND_T) {
      part.bindings = span;
      part.haveBindings = true;
    } else {
      part.spans.push_back(span);
    }
  }
  part.stop = static_cast<size_t>(p - start);
}

struct ScanExit {
  int status;
};

[[noreturn]] void leaveScan(int status) { throw ScanExit{status}; }

// Checks a part on its own thread; a fatal error ends the part, with its
// messages kept for the thread that reports them.
void scanPartCollected(std::string_view text, ScannedPart& part) {
  zel::setThreadExitHandler(leaveScan);
  zel::collectMessages(&part.messages);
  try {
    scanTrees(text, part);
  } catch (const ScanExit& exit) {
    part.failed = true;
    part.exitStatus = exit.status;
  }
  zel::collectMessages(nullptr);
  zel::setThreadExitHandler(nullptr);
}

// Inputs smaller than this are checked on one thread.
constexpr size_t PARALLEL_SCAN_BYTES = size_t{256} << 10;

// Where the parts after the first may start: a '[' at the start of a line,
// the first after each equal share of the text. A start inside a tree or an
// attribute's text is found out when the parts are joined.
std::vector<size_t> partStarts(std::string_view text, size_t parts) {
  std::vector<size_t> starts{0};
  if (parts < 2 || text.size() < PARALLEL_SCAN_BYTES) return starts;
  for (size_t i = 1; i < parts; ++i) {
    size_t at = text.size() / parts * i;
    if (at <= starts.back()) at = starts.back() + 1;
    size_t found = std::string::npos;
    while (at < text.size()) {
      size_t nl = text.find('\n', at);
      if (nl == std::string::npos || nl + 1 >= text.size()) break;
      if (text[nl + 1] == '[') {
        found = nl + 1;
        break;
      }
      at = nl + 1;
    }
    if (found == std::string::npos) break;
    starts.push_back(found);
  }
  return starts;
}

std::vector<ScannedPart> makeParts(std::string_view text, size_t count) {
  std::vector<size_t> starts = partStarts(text, count);
  std::vector<ScannedPart> parts(starts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i].begin = starts[i];
    parts[i].limit = i + 1 < starts.size() ? starts[i + 1] : text.size();
  }
  return parts;
}

// Parts per thread: the threads take them in turn, so one that is slow
// holds up the others less.
constexpr size_t PARTS_PER_THREAD = 4;

// The threads that read the input and check it together: each reads pieces
// of the file until none is left; they meet, and the last to come joins the
// pieces and cuts the text into parts; then each checks parts until none is
// left.
class InputCheck {
 public:
  InputCheck(zel::InputText& input, size_t pieces, int threads, std::vector<ScannedPart>& parts)
      : input_(input), pieces_(pieces), threads_(static_cast<size_t>(threads)), expected_(threads_), parts_(parts) {}

  void work() {
    for (size_t i; (i = nextPiece_.fetch_add(1)) < pieces_;) input_.readPiece(i);
    meet();
    const std::string_view text = input_.text();
    for (size_t k; (k = nextPart_.fetch_add(1)) < parts_.size();) scanPartCollected(text, parts_[k]);
  }

  // For a thread that could not be made.
  void leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    --expected_;
  }

 private:
  void meet() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (++arrived_ < expected_) {
      met_.wait(lock, [&] { return ready_; });
      return;
    }
    if (pieces_ > 0) input_.endPieces();
    parts_ = makeParts(input_.text(), PARTS_PER_THREAD * threads_);
    ready_ = true;
    met_.notify_all();
  }

  zel::InputText& input_;
  const size_t pieces_;
  const size_t threads_;
  std::atomic<size_t> nextPiece_{0};
  std::atomic<size_t> nextPart_{0};
  std::mutex mutex_;
  std::condition_variable met_;
  size_t expected_;   // guarded by mutex_, as are the two below
  size_t arrived_ = 0;
  bool ready_ = false;
  std::vector<ScannedPart>& parts_;
};

// The team's threads read what pieces there are and check the parts; one
// that cannot be made leaves its share to the others, this one among them.
void checkSideBySide(zel::InputText& input, size_t pieces, zel::ThreadTeam& team, std::vector<ScannedPart>& parts) {
  InputCheck check(input, pieces, team.size(), parts);
  for (int made = team.begin([&check] { check.work(); }); made < team.size() - 1; ++made) check.leave();
  check.work();
  team.wait();
}

// The trees of the first count parts, in file order, copied side by side:
// filling megabytes of fresh memory takes a page fault every few kilobytes,
// which one thread alone would take one after another.
void joinSpans(std::vector<ScannedPart>& parts, size_t count, zel::ThreadTeam& team,
               std::vector<Module::TreeSpan>& spans) {
  if (count == 1) {
    spans.swap(parts[0].spans);
    return;
  }
  std::vector<size_t> at(count + 1, 0);
  for (size_t k = 0; k < count; ++k) at[k + 1] = at[k] + parts[k].spans.size();
  spans.resize(at[count]);  // leaves the spans unset: the copies fill them
  std::atomic<size_t> next{0};
  auto copyParts = [&] {
    for (size_t k; (k = next.fetch_add(1)) < count;) {
      std::copy(parts[k].spans.begin(), parts[k].spans.end(), spans.begin() + static_cast<std::ptrdiff_t>(at[k]));
      std::vector<Module::TreeSpan>().swap(parts[k].spans);
    }
  };
  team.begin(copyParts);
  copyParts();
  team.wait();
}

}  // namespace

// The input may be a pipe, so it is read once, whole; the trees are then
// found in the text, the way readTrees reads them. With several threads a
// large regular file is read in pieces by the threads that then check it,
// and the text is cut into parts at likely tree starts, a few per thread,
// checked side by side; a part counts only when the loop of the part before
// it stops exactly at its start, and the check goes on on one thread from
// the first part that does not. The first failure in file order is
// reported, as the one loop would.
const std::vector<Module::TreeSpan>& Module::scanInput() {
  zel::ThreadTeam alone(1);
  return scanInput(alone);
}

const std::vector<Module::TreeSpan>& Module::scanInput(zel::ThreadTeam& team) {
  const int threads = team.size();
  if (inputFd_ < 0) zel::moduleError("%s", "Module error: no input file given\n");
  if (!output_) noOutputFile();
  text_ = std::make_unique<zel::InputText>();
  zel::setInputText(text_.get());
  spans_.clear();
  std::vector<ScannedPart> parts;
  size_t pieces = text_->beginPieces(inputFd_);
  if (threads > 1 && pieces > 0 && text_->fileSize() >= PARALLEL_SCAN_BYTES) {
    checkSideBySide(*text_, pieces, team, parts);
  } else {
    text_->readInOrder();
    parts = makeParts(text_->text(), threads > 1 ? PARTS_PER_THREAD * static_cast<size_t>(threads) : 1);
    if (parts.size() == 1)
      scanTrees(text_->text(), parts[0]);
    else
      checkSideBySide(*text_, 0, team, parts);
  }
  // The parts that count, in file order: up to the first that failed, or
  // the first whose loop did not stop at the next one's start.
  size_t counted = 0;
  bool chained = true;
  while (chained && counted < parts.size()) {
    const ScannedPart& part = parts[counted++];
    if (part.failed) {
      zel::replayMessages(part.messages);
      if (part.exitStatus == zel::ABORT_STATUS) zel::abortProcess();
      zel::exitProcess(part.exitStatus);
    }
    chained = counted == parts.size() || part.stop == part.limit;
  }
  joinSpans(parts, counted, team, spans_);
  bool haveBindings = false;
  TreeSpan bindings{0, 0};
  for (size_t i = 0; i < counted; ++i)
    if (parts[i].haveBindings) {
      bindings = parts[i].bindings;
      haveBindings = true;
    }
  const std::string_view text = text_->text();
  const ScannedPart& last = parts[counted - 1];
  cutOff_ = last.cutOff;
  if (!chained && last.stop < text.size()) {  // the rest is checked here
    ScannedPart rest;
    rest.begin = last.stop;
    rest.limit = text.size();
    scanTrees(text, rest);
    cutOff_ = rest.cutOff;
    spans_.insert(spans_.end(), rest.spans.begin(), rest.spans.end());
    if (rest.haveBindings) {
      bindings = rest.bindings;
      haveBindings = true;
    }
  }
  if (haveBindings) takeBindings(parseTree(bindings));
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
