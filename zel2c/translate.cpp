// The run of zel2c; see translate.h.
#include "translate.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include <zel/support/arena.h>
#include <zel/support/large_stack.h>
#include <zel/support/thread_team.h>
#include <zel/support/whole_file.h>

#include "block_printer.h"
#include "cfront/chain_bindings.h"
#include "cfront/plan_file.h"
#include "generated_file.h"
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

  void printBlocks(const std::vector<BlockPlace>& places, std::vector<std::string>& texts,
                   std::vector<WayBack>& backs) override {
    places_ = &places;
    texts_ = &texts;
    backs_ = &backs;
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
      WayBack* back = nullptr;
      if (place.function->reverse) {
        back = &(*backs_)[k];
        back->block = k;
      }
      printer.print(block, place.function->names, place.indent, (*texts_)[k], back, place.precision);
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
  std::vector<WayBack>* backs_ = nullptr;
  std::atomic<std::size_t> nextRun_{0};  // the first block of the next run to hand out
  std::mutex mutex_;
  std::size_t failedAt_ = 0;  // the first faulty block so far; places' size for none
  std::string failure_;
};

// Reads the plan and its key; false with the reason when the plan file is
// not usable (cfront/plan_file.h).
using PlanReader = std::function<bool(cfront::Plan&, cfront::PlanKey&, std::string&)>;

// The plan from the plan file, read on a thread of its own while this one
// checks GENERATED's blocks: the two do not depend on each other until the
// blocks are paired with the plan's statements. A fault of GENERATED is
// reported first, and a plan file that is not usable only when there is
// none.
struct PlanJob {
  const PlanReader* read;
  cfront::Plan* plan;
  cfront::PlanKey* key;
  bool usable = false;
  std::string reason;  // why not, when it is not usable
  bool outOfMemory = false;

  void work() { usable = (*read)(*plan, *key, reason); }

  static void* run(void* data) {
    PlanJob* job = static_cast<PlanJob*>(data);
    try {
      job->work();
    } catch (const std::bad_alloc&) {
      job->outOfMemory = true;
    }
    return nullptr;
  }
};

// Fills plan and key by readPlan, which runs beside the scan of GENERATED's
// blocks; throws ChainFailure when the plan file is not usable.
void readPlanBesideScan(const Paths& paths, const PlanReader& readPlan, cfront::Plan& plan, cfront::PlanKey& key,
                        GeneratedFile& generated) {
  PlanJob job;
  job.read = &readPlan;
  job.plan = &plan;
  job.key = &key;
  pthread_t thread;
  if (!startWithLargeStack(PlanJob::run, &job, &thread)) {
    generated.scanBlocks();
    job.work();
  } else {
    try {
      generated.scanBlocks();
    } catch (...) {
      pthread_join(thread, nullptr);
      throw;
    }
    pthread_join(thread, nullptr);
    if (job.outOfMemory) throw std::bad_alloc();
  }
  if (!job.usable)
    throw cfront::ChainFailure(paths.plan + ": not a usable plan file (" + job.reason + "): run c2zel on " +
                               paths.source + " with --plan " + paths.plan + " again");
}

// A plan file that is not the one c2zel wrote beside the statements
// GENERATED was made from is refused: its blocks would go into the places
// of other statements.
void checkPlanBelongs(const Paths& paths, const std::string& sourceHash, const cfront::PlanKey& key,
                      const ReturnBindings& bindings) {
  if (key.sourceHash != sourceHash)
    throw cfront::ChainFailure(paths.source + " is not the file c2zel read for " + paths.plan + " (its hash is " +
                               sourceHash + ", the plan's is " + key.sourceHash +
                               "): run c2zel and adjoint on it again");
  const std::string planKey = cfront::planKeyHash(key);
  if (planKey != bindings.planKey)
    throw cfront::ChainFailure(paths.generated + " is not made from the statements of " + paths.plan + " (its " +
                               cfront::PLAN_KEY_BINDING + " is " + bindings.planKey + ", the plan's key is " + planKey +
                               "): give zel2c the plan file of the c2zel run that wrote them");
}

std::string baseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace {

ReturnBindings bindingsOf(const Paths& paths, const GeneratedFile& generated) {
  try {
    return readReturnBindings(generated.bindings());
  } catch (const cfront::ChainFailure& error) {
    throw cfront::ChainFailure(paths.generated + ": " + error.text);
  }
}

// The text of OUTPUT from GENERATED (its bindings already read), SOURCE's
// bytes and the plan that readPlan gives.
std::string outputText(const Paths& paths, GeneratedFile& generated, const ReturnBindings& bindings,
                       std::string source, const PlanReader& readPlan, int threads) {
  cfront::Plan plan;
  cfront::PlanKey key;
  readPlanBesideScan(paths, readPlan, plan, key, generated);
  checkPlanBelongs(paths, cfront::sourceHash(source), key, bindings);
  plan.sourcePath = paths.source;
  plan.source = std::move(source);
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
  return text;
}

}  // namespace

void translate(const Paths& paths, int threads) {
  GeneratedFile generated(paths.generated);
  const ReturnBindings bindings = bindingsOf(paths, generated);
  std::string source, problem;
  if (!zel::readWholeFile(paths.source, source, problem)) throw cfront::ChainFailure(problem);
  const PlanReader readPlan = [&](cfront::Plan& plan, cfront::PlanKey& key, std::string& reason) {
    return cfront::readPlanFile(paths.plan, plan, key, reason);
  };
  const std::string text = outputText(paths, generated, bindings, std::move(source), readPlan, threads);
  if (!zel::writeWholeFile(paths.output, text, problem)) throw cfront::ChainFailure(problem);
}

std::string translateText(const Paths& names, const std::string& source, std::string generatedText,
                          const std::string& planBytes, int threads) {
  GeneratedFile generated(names.generated, std::move(generatedText));
  const ReturnBindings bindings = bindingsOf(names, generated);
  const PlanReader readPlan = [&](cfront::Plan& plan, cfront::PlanKey& key, std::string& reason) {
    return cfront::decodePlan(planBytes, plan, key, reason);
  };
  return outputText(names, generated, bindings, source, readPlan, threads);
}

}  // namespace zel2c
