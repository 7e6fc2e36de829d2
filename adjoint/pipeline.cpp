// The streaming run: statements reversed side by side, blocks written in
// file order.
//
// The input is read and checked whole before anything else (scanInput, in
// parts on the run's team of threads), so every reader error comes first,
// as when all trees were read up front. The same team then reverses the
// statements: each worker thread (the run's own thread among them) owns a
// generator of its own (walker state, working state) with the
// options and types of the prepared one; it takes the next batch of
// consecutive statements, about BATCH_BYTES of input, parses, reverses and
// turns each block into text in a statement arena released right after, and
// leaves the text and the messages in the batch's slot. A window of slots
// bounds what is in hand at once. There is no writer thread: the worker that
// readies the next batch in file order replays its messages, writes its text
// and goes on with every ready batch after it, so the output never waits for
// one particular thread to get a processor. A worker that meets a fatal
// error leaves the statement through its exit handler; the writing halts at
// that batch, and the run's thread ends the process there, after the
// messages and blocks of the statements before it, as a single thread would.
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adjoint.h"
#include <zel/support/arena.h>
#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include <zel/support/messages.h>
#include <zel/support/thread_team.h>

namespace {

// How a worker leaves a statement that ended in a fatal error.
struct StatementExit {
  int status;
};

[[noreturn]] void leaveStatement(int status) { throw StatementExit{status}; }

constexpr int NO_EXIT = INT_MIN;

// Input text of a batch of statements, unless one statement alone is longer:
// at most BATCH_BYTES, and small enough to give each thread a few batches.
constexpr size_t BATCH_BYTES = size_t{16} << 10;

size_t batchBytes(const std::vector<Module::TreeSpan>& spans, int threads) {
  if (spans.empty()) return BATCH_BYTES;
  size_t share = (spans.back().end - spans.front().begin) / (4 * static_cast<size_t>(threads));
  return share < 1 ? 1 : share > BATCH_BYTES ? BATCH_BYTES : share;
}

// Batches in hand at once: several per thread, so that a worker that is
// slow with the next batch to write (or waits for a processor) rarely keeps
// the others waiting.
size_t windowSlots(int threads) { return 8 * static_cast<size_t>(threads) + 1; }

// The result of one batch, from its worker to the writer.
struct Slot {
  bool ready = false;  // guarded by the pipeline's mutex
  std::string text;    // the blocks' text, in order
  zel::MessageLog messages;
  int exitStatus = NO_EXIT;  // a statement of the batch ended in a fatal error
};

// ADJOINT_THREADS when it is a positive number, else the hardware threads.
int threadCount() {
  if (const char* text = std::getenv("ADJOINT_THREADS")) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (*text && *end == '\0' && n > 0) return n > 1024 ? 1024 : static_cast<int>(n);
  }
  unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

class Pipeline {
 public:
  Pipeline(Adjoint& prepared, Adjoint& output, const std::vector<Module::TreeSpan>& spans, int threads)
      : prepared_(prepared),
        output_(output),
        spans_(spans),
        window_(windowSlots(threads)),
        slots_(window_) {
    size_t bytes = batchBytes(spans, threads);
    for (size_t i = 0; i < spans.size(); ++i)
      if (batches_.empty() || spans[i].end - spans[batches_.back()].begin > bytes) batches_.push_back(i);
    batches_.push_back(spans.size());
  }

  size_t batchCount() const { return batches_.size() - 1; }

  void work() {
    Adjoint generator;
    generator.copyOptions(prepared_);
    zel::setThreadExitHandler(leaveStatement);
    for (;;) {
      size_t k = next_.fetch_add(1);
      if (k >= batchCount()) break;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!stopping_ && k >= written_ + window_) {
          ++waiting_;
          slotFree_.wait(lock, [&] { return stopping_ || k < written_ + window_; });
          --waiting_;
        }
        if (stopping_) break;
      }
      Slot& slot = slots_[k % window_];
      zel::collectMessages(&slot.messages);
      try {
        for (size_t i = batches_[k]; i < batches_[k + 1]; ++i) {
          zel::PlaceScope place(prepared_.statementPlace(i));
          zel::StatementArena arena;
          if (ZEL* block = generator.reverseStatement(prepared_.parseTreeOnce(spans_[i]))) {
            prepared_.treeText(block, slot.text);  // the block goes with the arena
          }
        }
      } catch (const StatementExit& exit) {
        slot.exitStatus = exit.status;
      }
      zel::collectMessages(nullptr);
      bool failed = slot.exitStatus != NO_EXIT;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slot.ready = true;
        if (!writing_ && k == written_) writeReady(lock);
      }
      if (failed) break;  // the run's thread ends the process at this statement
    }
    zel::setThreadExitHandler(nullptr);
  }

  // On the run's thread once its own share of the work is done: waits until
  // every batch is written, or ends the process at the statement that ended
  // in a fatal error, after the messages and blocks of the ones before it.
  void finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return halted_ || written_ == batchCount(); });
    if (!halted_) return;
    const Slot& slot = slots_[written_ % window_];
    lock.unlock();
    zel::replayMessages(slot.messages);
    if (slot.exitStatus == zel::ABORT_STATUS) zel::abortProcess();
    zel::exitProcess(slot.exitStatus);
  }

  // Sends the workers home; for a run that leaves early (an exit handler
  // that returns to a caller in the same process).
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    slotFree_.notify_all();
  }

 private:
  // The thread that readies the next batch in file order writes it, and
  // every ready batch after it, with the lock held only between batches; it
  // halts at a batch that ended in a fatal error. So the output is written
  // by whichever worker is at hand, never waiting for one thread to be run.
  void writeReady(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    while (written_ < batchCount()) {
      Slot& slot = slots_[written_ % window_];
      if (!slot.ready) break;
      if (slot.exitStatus != NO_EXIT) {
        halted_ = true;
        stopping_ = true;
        slotFree_.notify_all();
        break;
      }
      lock.unlock();
      zel::replayMessages(slot.messages);
      output_.writeText(slot.text);
      if (slot.text.capacity() > (size_t{1} << 20))
        std::string().swap(slot.text);
      else
        slot.text.clear();
      slot.messages.clear();
      lock.lock();
      slot.ready = false;
      ++written_;
      if (waiting_ > 0) slotFree_.notify_all();
    }
    writing_ = false;
    if (halted_ || written_ == batchCount()) finished_.notify_one();  // only the run's thread waits
  }

  Adjoint& prepared_;  // its input text gives back what is parsed
  Adjoint& output_;
  const std::vector<Module::TreeSpan>& spans_;
  const size_t window_;
  std::vector<Slot> slots_;
  std::vector<size_t> batches_;  // first statement of each batch, then the end
  std::atomic<size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable slotFree_;
  std::condition_variable finished_;
  // Guarded by mutex_:
  size_t written_ = 0;     // batches written so far
  size_t waiting_ = 0;     // workers waiting for a slot
  bool writing_ = false;   // a worker is writing ready batches
  bool halted_ = false;    // the writing stopped at a batch that failed
  bool stopping_ = false;  // the workers are to leave
};

}  // namespace

void Adjoint::run(const RunOptions& options) {
  zel::ThreadTeam team(threadCount());
  const std::vector<TreeSpan>& spans = scanInput(team);
  for (const auto& binding : options.bindings) overrideBinding(binding.first.c_str(), binding.second.c_str());
  placeStatements(spans);
  bool sayCutOff = cutOffTreeAt() != NO_CUT_OFF && (options.strict || zel::locatedMessages());
  // Placed now: the statements give their text back as they go.
  zel::Place cutOff = sayCutOff ? zel::placeInInput(zel::heldInputText().data() + cutOffTreeAt()) : zel::Place();
  prepare();
  beginOutput();
  if (team.size() <= 1 || !runParallel(spans, team)) {
    for (size_t i = 0; i < spans.size(); ++i) {
      zel::PlaceScope place(statementPlace(i));
      zel::StatementArena arena;
      if (ZEL* block = reverseStatement(parseTreeOnce(spans[i]))) {
        writeTree(block);  // the block goes with the arena
      }
    }
  }
  if (sayCutOff) reportCutOffTree(cutOff);
  if (options.strict) failOnProblems();
  finishOutput();
}

// False, with nothing done, when the input makes a single batch or not a
// single thread of the team could be made. The run's thread works beside
// the team's (the threads that checked the input), then waits for the end.
bool Adjoint::runParallel(const std::vector<TreeSpan>& spans, zel::ThreadTeam& team) {
  Pipeline pipeline(*this, *this, spans, team.size());
  if (pipeline.batchCount() < 2) return false;
  // The team is done with the pipeline however the run leaves.
  struct Workers {
    Pipeline& pipeline;
    zel::ThreadTeam& team;
    ~Workers() {
      pipeline.stop();
      team.wait();
    }
  } workers{pipeline, team};
  if (team.begin([&pipeline] { pipeline.work(); }) == 0) return false;
  pipeline.work();
  pipeline.finish();
  return true;
}
