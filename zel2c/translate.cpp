// The run of zel2c; see translate.h.
#include "translate.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

#include <zel/support/arena.h>
#include <zel/support/large_stack.h>
#include <zel/support/thread_team.h>

#include "block_printer.h"
#include "cfront/chain_bindings.h"
#include "cfront/make_plan.h"
#include "cfront/plan_file.h"
#include "file_bytes.h"
#include "generated_file.h"
#include "output_file.h"
#include "output_text.h"
#include "return_bindings.h"
#include "cfront/chain_failure.h"

namespace zel2c {

namespace {

// The blocks of GENERATED, parsed, printed and freed one at a time, each in
// a statement arena of the library that takes its nodes all at once when
// the block is done. Runs of blocks go to the threads of a team, each with
// a printer of its own; a fault is reported for the first faulty block,
// with its place in GENERATED, whichever thread met it.
class GeneratedBlocks : public BlockSource {
 public:
  GeneratedBlocks(GeneratedFile& file, const ReturnBindings& bindings, int threads)
      : file_(file), bindings_(bindings), threads_(threads) {}

  void printBlocks(const std::vector<BlockPlace>& places, std::vector<std::string>& texts) override {
    places_ = &places;
    texts_ = &texts;
    nextRun_ = 0;
    failedAt_ = places.size();
    int size = threads_ > 0 ? threads_ : defaultThreads(places.size());
    if (size > 1) {
      zel::ThreadTeam team(size);
      team.begin([this] { printRuns(); });
      printRuns();
      team.wait();
    } else {
      printRuns();
    }
    if (failedAt_ < places.size())
      throw cfront::ChainFailure(file_.path() + ":" + std::to_string(file_.lineOfBlock(failedAt_)) + ": block " +
                                 std::to_string(failedAt_ + 1) + " (in " + places[failedAt_].function->name +
                                 "): " + failure_);
    // The text of GENERATED is the largest thing held; the output is put
    // together without it.
    file_.releaseText();
  }

 private:
  // Blocks a thread takes at a time, and the fewest that make a team worth
  // its threads.
  static constexpr std::size_t RUN = 256;
  static constexpr int MAX_THREADS = 8;

  static int defaultThreads(std::size_t blocks) {
    unsigned cores = std::thread::hardware_concurrency();
    std::size_t useful = blocks / (4 * RUN);
    std::size_t size = std::min<std::size_t>({cores ? cores : 1, static_cast<std::size_t>(MAX_THREADS), useful});
    return size < 1 ? 1 : static_cast<int>(size);
  }

  void printRuns() {
    BlockPrinter printer(bindings_);
    const std::size_t count = places_->size();
    for (;;) {
      const std::size_t begin = nextRun_.fetch_add(RUN);
      if (begin >= count || begin >= failedAt()) return;
      const std::size_t end = std::min(count, begin + RUN);
      for (std::size_t k = begin; k < end; ++k)
        if (!printOne(printer, k)) break;
    }
  }

  bool printOne(BlockPrinter& printer, std::size_t k) {
    try {
      zel::StatementArena arena;
      ZEL* block = file_.parseBlock(k);  // goes with the arena
      const BlockPlace& place = (*places_)[k];
      printer.print(block, place.function->names, place.indent, (*texts_)[k]);
      return true;
    } catch (const cfront::ChainFailure& error) {
      fail(k, error.text);
    } catch (const std::bad_alloc&) {
      fail(k, "out of memory");
    }
    return false;
  }

  std::size_t failedAt() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failedAt_;
  }

  void fail(std::size_t k, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (k < failedAt_) {
      failedAt_ = k;
      failure_ = message;
    }
  }

  GeneratedFile& file_;
  const ReturnBindings& bindings_;
  const int threads_;
  const std::vector<BlockPlace>* places_ = nullptr;
  std::vector<std::string>* texts_ = nullptr;
  std::atomic<std::size_t> nextRun_{0};  // the first block of the next run to hand out
  std::mutex mutex_;
  std::size_t failedAt_ = 0;  // the first faulty block so far; places' size for none
  std::string failure_;
};

// The plan from the plan file, when it is usable for this source and these
// options; the warning says why not otherwise.
bool takePlanFile(const Paths& paths, const cfront::PlanKey& key, cfront::Plan& plan, std::ostream& errors) {
  std::string reason;
  if (cfront::readPlanFile(paths.plan, key, plan, reason)) return true;
  errors << "zel2c: warning: the plan file " << paths.plan << " is not used (" << reason << "): the plan is made from "
         << paths.source << " again\n";
  return false;
}

// The plan, taken from the plan file or made from SOURCE, on a thread of
// its own while this one checks GENERATED's blocks: the two do not depend on
// each other until the blocks are paired with the plan's statements. A
// fault of GENERATED is reported first, as without the thread, and the
// front end's messages (and the plan file's warning) only when there is
// none.
struct PlanJob {
  const Paths* paths;
  const cfront::PlanKey* key;
  cfront::Plan* plan;
  std::ostringstream errors;
  bool made = false;
  bool fromFile = false;
  bool outOfMemory = false;

  void work(std::ostream& out) {
    if (!paths->plan.empty() && takePlanFile(*paths, *key, *plan, out)) {
      made = fromFile = true;
      return;
    }
    made = cfront::makePlan(paths->source, key->options, *plan, out);
  }

  static void* run(void* data) {
    PlanJob* job = static_cast<PlanJob*>(data);
    try {
      job->work(job->errors);
    } catch (const std::bad_alloc&) {
      job->outOfMemory = true;
    }
    return nullptr;
  }
};

// Whether the plan is made; fromFile says whether it came from the plan
// file (then without the source's bytes and path).
bool planBesideScan(const Paths& paths, const cfront::PlanKey& key, cfront::Plan& plan, GeneratedFile& generated,
                    std::ostream& errors, bool& fromFile) {
  PlanJob job;
  job.paths = &paths;
  job.key = &key;
  job.plan = &plan;
  pthread_t thread;
  if (!startWithLargeStack(PlanJob::run, &job, &thread)) {
    generated.scanBlocks();
    job.work(errors);
    fromFile = job.fromFile;
    return job.made;
  }
  try {
    generated.scanBlocks();
  } catch (...) {
    pthread_join(thread, nullptr);
    throw;
  }
  pthread_join(thread, nullptr);
  if (job.outOfMemory) throw std::bad_alloc();
  errors << job.errors.str();
  fromFile = job.fromFile;
  return job.made;
}

std::string baseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool translate(const Paths& paths, std::ostream& errors, int threads) {
  GeneratedFile generated(paths.generated);
  ReturnBindings bindings;
  try {
    bindings = readReturnBindings(generated.bindings());
  } catch (const cfront::ChainFailure& error) {
    throw cfront::ChainFailure(paths.generated + ": " + error.text);
  }

  const std::string source = readWholeFile(paths.source);
  const std::string hash = cfront::sourceHash(source);
  if (hash != bindings.sourceHash)
    throw cfront::ChainFailure(paths.source + " is not the file c2zel read for " + paths.generated + " (its hash is " +
                               hash + ", the bindings say " + bindings.sourceHash +
                               "): run c2zel and adjoint on it again");

  cfront::PlanKey key;
  key.sourceHash = hash;
  key.options.functions = bindings.functions;
  key.options.parserArgs = bindings.parserArgs;
  cfront::Plan plan;
  bool fromFile = false;
  if (!planBesideScan(paths, key, plan, generated, errors, fromFile)) return false;
  if (fromFile) {
    plan.sourcePath = paths.source;
    plan.source = source;
  } else if (plan.source != source) {
    throw cfront::ChainFailure(paths.source + " changed while zel2c read it");
  }
  if (generated.blockCount() != plan.statements.size())
    throw cfront::ChainFailure(paths.generated + " has " + std::to_string(generated.blockCount()) + " blocks for the " +
                               std::to_string(plan.statements.size()) + " statements c2zel takes from " + paths.source +
                               " (the generator leaves out a statement it rejects: see its messages)");

  GeneratedBlocks blocks(generated, bindings, threads);
  OutputHead head{baseName(paths.source), bindings.gradMax, bindings.header};
  std::string text;
  try {
    writeOutputText(plan, head, blocks, text);
  } catch (const cfront::ChainFailure& error) {
    std::string message = error.text;
    if (message.compare(0, paths.generated.size(), paths.generated) == 0) throw;
    throw cfront::ChainFailure(paths.source + ": " + message);
  }
  writeWholeFile(paths.output, text);
  return true;
}

}  // namespace zel2c
