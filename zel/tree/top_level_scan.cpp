// The scan of an input's top-level trees; see top_level_scan.h.
#include <zel/tree/top_level_scan.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include <zel/support/fatal.h>
#include <zel/support/messages.h>
#include <zel/support/descriptor_io.h>
#include <zel/tree/node_types.h>
#include <zel/support/thread_team.h>

namespace zel {

namespace {

bool isBlankChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What the top-level loop found in one part of the input.
struct ScannedPart {
  size_t begin = 0;  // where its first top-level word starts
  size_t limit = 0;  // the next part's begin, or the end of the text
  size_t stop = 0;   // where the loop stopped: the next word, or the end
  std::vector<TreeSpan> spans;
  bool haveBindings = false;
  TreeSpan bindings{0, 0};
  size_t cutOff = NO_CUT_OFF;  // where a tree the input ends in starts
  MessageLog messages;
  int exitStatus = 0;
  bool failed = false;
};

// The top-level loop of the reader over the text, from part.begin until the
// next word starts at or after part.limit, or the input ends (also inside
// an unfinished tree, as readTrees stops).
void scanTrees(std::string_view text, const TreeScanOptions& options, ScannedPart& part) {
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
    if (opening[0] != '[') notZelText(p - opening.size());
    TreeSpan span{static_cast<size_t>(p - start), 0};
    int rootType = 0;
    if (!checkTree(p, end, &rootType, options.limits)) {
      part.cutOff = span.begin - opening.size();
      p = end;
      break;
    }
    span.end = static_cast<size_t>(p - start);
    if (rootType == BIND_T && !options.bindingsInList) {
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

// Checks a part with a fatal error ending the part instead of the process,
// its messages kept for the thread that reports them.
void scanPartCollected(std::string_view text, const TreeScanOptions& options, ScannedPart& part) {
  setThreadExitHandler(leaveScan);
  collectMessages(&part.messages);
  try {
    scanTrees(text, options, part);
  } catch (const ScanExit& exit) {
    part.failed = true;
    part.exitStatus = exit.status;
  }
  collectMessages(nullptr);
  setThreadExitHandler(nullptr);
}

// A part checked on the calling thread alone: a refusal ends the process
// at once, unless it is only to end the scan.
void scanPartHere(std::string_view text, const TreeScanOptions& options, ScannedPart& part) {
  if (options.refusalEndsScan)
    scanPartCollected(text, options, part);
  else
    scanTrees(text, options, part);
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
  // The text is input's, once read, or else text.
  InputCheck(InputText* input, std::string_view text, size_t pieces, int threads, const TreeScanOptions& options,
             std::vector<ScannedPart>& parts)
      : input_(input),
        text_(text),
        pieces_(pieces),
        threads_(static_cast<size_t>(threads)),
        options_(options),
        expected_(threads_),
        parts_(parts) {}

  void work() {
    for (size_t i; (i = nextPiece_.fetch_add(1)) < pieces_;) input_->readPiece(i);
    meet();
    const std::string_view text = this->text();
    for (size_t k; (k = nextPart_.fetch_add(1)) < parts_.size();) scanPartCollected(text, options_, parts_[k]);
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
    if (pieces_ > 0) input_->endPieces();
    parts_ = makeParts(text(), PARTS_PER_THREAD * threads_);
    ready_ = true;
    met_.notify_all();
  }

  std::string_view text() const { return input_ ? input_->text() : text_; }

  InputText* const input_;
  const std::string_view text_;
  const size_t pieces_;
  const size_t threads_;
  const TreeScanOptions& options_;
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
void checkSideBySide(InputText* input, std::string_view text, size_t pieces, ThreadTeam& team,
                     const TreeScanOptions& options, std::vector<ScannedPart>& parts) {
  InputCheck check(input, text, pieces, team.size(), options, parts);
  for (int made = team.begin([&check] { check.work(); }); made < team.size() - 1; ++made) check.leave();
  check.work();
  team.wait();
}

// The trees of the first count parts, in file order, copied side by side:
// filling megabytes of fresh memory takes a page fault every few kilobytes,
// which one thread alone would take one after another.
void joinSpans(std::vector<ScannedPart>& parts, size_t count, ThreadTeam& team, std::vector<TreeSpan>& spans) {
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
      std::vector<TreeSpan>().swap(parts[k].spans);
    }
  };
  team.begin(copyParts);
  copyParts();
  team.wait();
}

// Cuts text (input's, when given) into parts that are scanned.
std::vector<ScannedPart> scanTextParts(InputText* input, std::string_view text, ThreadTeam& team,
                                       const TreeScanOptions& options) {
  const int threads = team.size();
  std::vector<ScannedPart> parts = makeParts(text, threads > 1 ? PARTS_PER_THREAD * static_cast<size_t>(threads) : 1);
  if (parts.size() == 1)
    scanPartHere(text, options, parts[0]);
  else
    checkSideBySide(input, text, 0, team, options, parts);
  return parts;
}

// Reads the whole input into text and cuts it into parts that are scanned.
std::vector<ScannedPart> scanParts(int fd, InputText& text, ThreadTeam& team, const TreeScanOptions& options) {
  std::vector<ScannedPart> parts;
  size_t pieces = text.beginPieces(fd);
  if (team.size() > 1 && pieces > 0 && text.fileSize() >= PARALLEL_SCAN_BYTES) {
    checkSideBySide(&text, std::string_view(), pieces, team, options, parts);
    return parts;
  }
  text.readInOrder();
  return scanTextParts(&text, text.text(), team, options);
}

void joinParts(std::vector<ScannedPart>& parts, std::string_view text, ThreadTeam& team,
               const TreeScanOptions& options, ScannedTrees& result);

}  // namespace

// The input may be a pipe, so it is read once, whole; the trees are then
// found in the text, the way readTrees reads them. With several threads a
// large regular file is read in pieces by the threads that then check it,
// and the text is cut into parts at likely tree starts, a few per thread,
// checked side by side; a part counts only when the loop of the part before
// it stops exactly at its start, and the check goes on on one thread from
// the first part that does not. The first failure in file order is
// reported, as the one loop would.
void scanTopLevelTrees(int fd, InputText& input, ThreadTeam& team, const TreeScanOptions& options,
                       ScannedTrees& result) {
  std::vector<ScannedPart> parts = scanParts(fd, input, team, options);
  joinParts(parts, input.text(), team, options, result);
}

void scanTopLevelTrees(std::string_view text, const TreeScanOptions& options, ScannedTrees& result) {
  ThreadTeam team(1);
  std::vector<ScannedPart> parts = scanTextParts(nullptr, text, team, options);
  joinParts(parts, text, team, options, result);
}

namespace {

void joinParts(std::vector<ScannedPart>& parts, std::string_view text, ThreadTeam& team,
               const TreeScanOptions& options, ScannedTrees& result) {
  // The parts that count, in file order: up to the first that failed, or
  // the first whose loop did not stop at the next one's start.
  size_t counted = 0;
  bool chained = true;
  while (chained && counted < parts.size()) {
    const ScannedPart& part = parts[counted++];
    if (part.failed) {
      if (options.refusalEndsScan) {
        result.refused = true;
        break;
      }
      replayMessages(part.messages);
      if (part.exitStatus == ABORT_STATUS) abortProcess();
      exitProcess(part.exitStatus);
    }
    chained = counted == parts.size() || part.stop == part.limit;
  }
  joinSpans(parts, counted, team, result.spans);
  for (size_t i = 0; i < counted; ++i)
    if (parts[i].haveBindings) {
      result.bindings = parts[i].bindings;
      result.haveBindings = true;
    }
  const ScannedPart& last = parts[counted - 1];
  result.cutOff = last.cutOff;
  if (!result.refused && !chained && last.stop < text.size()) {  // the rest is checked here
    ScannedPart rest;
    rest.begin = last.stop;
    rest.limit = text.size();
    scanPartHere(text, options, rest);
    result.refused = rest.failed;
    result.cutOff = rest.cutOff;
    result.spans.insert(result.spans.end(), rest.spans.begin(), rest.spans.end());
    if (rest.haveBindings) {
      result.bindings = rest.bindings;
      result.haveBindings = true;
    }
  }
}

}  // namespace

}  // namespace zel
