// The streaming run: statements reversed side by side, blocks written in
// file order.
//
// The input is read and checked whole before anything else (scanInput, in
// parts on as many threads), so every reader error comes first, as when all
// trees were read up front. Each
// worker thread owns a generator of its own (walker state, working state)
// with the options and types of the prepared one; it takes the next
// statement, parses it, reverses it and turns the block into text, which is
// all the writer needs, all in a statement arena released right after. Statements go in batches of consecutive ones, about
// BATCH_BYTES of input each, so that threads meet rarely. The writer takes
// the batches in file order: it replays their messages, writes their text
// and hands the slot on to a later batch; a window of slots bounds what is in
// hand at once. A
// worker that meets a fatal error leaves the statement through its exit
// handler, and the writer ends the process at that statement, after the
// messages and blocks of the ones before it, as a single thread would.
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adjoint.h"
#include <zel/arena.h>
#include <zel/fatal.h>
#include <zel/large_stack.h>
#include <zel/messages.h>

namespace {

// How a worker leaves a statement that ended in a fatal error.
struct StatementExit {
  int status;
};

[[noreturn]] void leaveStatement(int status) { throw StatementExit{status}; }

constexpr int NO_EXIT = INT_MIN;

// Input text of a batch of statements, unless one statement alone is longer:
// at most BATCH_BYTES, and small enough to give each thread a few batches.
constexpr size_t BATCH_BYTES = size_t{64} << 10;

size_t batchBytes(const std::vector<Module::TreeSpan>& spans, int threads) {
  if (spans.empty()) return BATCH_BYTES;
  size_t share = (spans.back().end - spans.front().begin) / (4 * static_cast<size_t>(threads));
  return share < 1 ? 1 : share > BATCH_BYTES ? BATCH_BYTES : share;
}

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
  Pipeline(const Adjoint& prepared, const std::vector<Module::TreeSpan>& spans, int threads)
      : prepared_(prepared), spans_(spans), window_(2 * static_cast<size_t>(threads) + 1), slots_(window_) {
    size_t bytes = batchBytes(spans, threads);
    for (size_t i = 0; i < spans.size(); ++i)
      if (batches_.empty() || spans[i].end - spans[batches_.back()].begin > bytes) batches_.push_back(i);
    batches_.push_back(spans.size());
  }

  size_t batchCount() const { return batches_.size() - 1; }

  static void* runWorker(void* pipeline) {
    static_cast<Pipeline*>(pipeline)->work();
    return nullptr;
  }

  void work() {
    Adjoint generator;
    generator.copyOptions(prepared_);
    zel::setThreadExitHandler(leaveStatement);
    for (;;) {
      size_t k = next_.fetch_add(1);
      if (k + 1 >= batches_.size()) break;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slotFree_.wait(lock, [&] { return stopping_ || k < written_ + window_; });
        if (stopping_) break;
      }
      Slot& slot = slots_[k % window_];
      zel::collectMessages(&slot.messages);
      try {
        for (size_t i = batches_[k]; i < batches_[k + 1]; ++i) {
          zel::StatementArena arena;
          if (ZEL* block = generator.reverseStatement(prepared_.parseTree(spans_[i]))) {
            prepared_.treeText(block, slot.text);
            block->tfree();
          }
        }
      } catch (const StatementExit& exit) {
        slot.exitStatus = exit.status;
      }
      zel::collectMessages(nullptr);
      bool failed = slot.exitStatus != NO_EXIT;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = true;
      }
      slotReady_.notify_one();  // only the writer waits for it
      if (failed) break;  // the writer ends the process at this statement
    }
    zel::setThreadExitHandler(nullptr);
  }

  // Sends the workers home; for a writer that leaves early (an exit handler
  // that returns to a caller in the same process).
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    slotFree_.notify_all();
  }

  void write(Adjoint& output) {
    for (size_t k = 0; k + 1 < batches_.size(); ++k) {
      Slot& slot = slots_[k % window_];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slotReady_.wait(lock, [&] { return slot.ready; });
      }
      zel::replayMessages(slot.messages);
      if (slot.exitStatus == zel::ABORT_STATUS) zel::abortProcess();
      if (slot.exitStatus != NO_EXIT) zel::exitProcess(slot.exitStatus);
      output.writeText(slot.text);
      if (slot.text.capacity() > (size_t{1} << 20))
        std::string().swap(slot.text);
      else
        slot.text.clear();
      slot.messages.clear();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = false;
        ++written_;
      }
      slotFree_.notify_all();
    }
  }

 private:
  const Adjoint& prepared_;
  const std::vector<Module::TreeSpan>& spans_;
  const size_t window_;
  std::vector<Slot> slots_;
  std::atomic<size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable slotReady_;
  std::condition_variable slotFree_;
  std::vector<size_t> batches_;  // first statement of each batch, then the end
  size_t written_ = 0;           // batches written so far; guarded by mutex_
  bool stopping_ = false;        // guarded by mutex_
};

}  // namespace

void Adjoint::run() {
  int threads = threadCount();
  const std::vector<TreeSpan>& spans = scanInput(threads);
  prepare();
  beginOutput();
  if (threads <= 1 || !runParallel(spans, threads)) {
    for (const TreeSpan& span : spans) {
      zel::StatementArena arena;
      if (ZEL* block = reverseStatement(parseTree(span))) {
        writeTree(block);
        block->tfree();
      }
    }
  }
  finishOutput();
}

// False, with nothing done, when the input makes a single batch or not a
// single worker thread can be made.
bool Adjoint::runParallel(const std::vector<TreeSpan>& spans, int threads) {
  Pipeline pipeline(*this, spans, threads);
  if (pipeline.batchCount() < 2) return false;
  if (static_cast<size_t>(threads) > pipeline.batchCount()) threads = static_cast<int>(pipeline.batchCount());
  // The workers are joined however the writer leaves.
  struct Workers {
    Pipeline& pipeline;
    std::vector<pthread_t> threads;
    ~Workers() {
      pipeline.stop();
      for (pthread_t thread : threads) pthread_join(thread, nullptr);
    }
  } workers{pipeline, {}};
  for (int i = 0; i < threads; ++i) {
    pthread_t worker;
    if (startWithLargeStack(Pipeline::runWorker, &pipeline, &worker)) workers.threads.push_back(worker);
  }
  if (workers.threads.empty()) return false;
  pipeline.write(*this);
  return true;
}
