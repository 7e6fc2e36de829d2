// Coverage-guided fuzz target over what zel2c reads: the plan file's
// decoder and the reader of the generator's output.
//
// The first byte of an input picks the reader; the rest is its text. For
// the plan file, the rest is the file's body: the target puts the format's
// line before it and the checksum after it (sealedPlanFile), so that the
// fuzzer's changes reach the decoder instead of stopping at the checksum.
// A plan that decodes must encode to a file that decodes to the same plan,
// and zel2c lays out its output text from it over a fixed source (every
// block an empty one) or refuses the plan's edits with a ChainFailure. For
// GENERATED, the rest is the file's text: its return bindings are read,
// its blocks scanned, and each block parsed and printed with every variable
// its VAL_T and DERIV_T nodes name taken for an active value (NAME as
// itself, its derivative as d_NAME), which either prints or throws a
// ChainFailure. Malformed trees end
// in the library's reader, whose exit is thrown by the exit handler, as in
// pipeline_fuzzer.cpp. A crash, a sanitizer report, a broken round trip or
// an unexpected exit status is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <zel/support/arena.h>
#include <zel/support/fatal.h>
#include <zel/object/attributes.h>
#include <zel/tree/node_types.h>
#include "block_printer.h"
#include "address_layout.h"
#include "block_recorder.h"
#include "cfront/chain_failure.h"
#include "cfront/plan_file.h"
#include "generated_file.h"
#include "output_text.h"
#include "return_bindings.h"

namespace {

// Thrown by the exit handler in place of ending the process.
struct ExitRequest {
  int status;
};

[[noreturn]] void throwExit(int status) { throw ExitRequest{status}; }

// The source a decoded plan's edits are laid over: long enough for the
// offsets of small plans to land inside it.
const char SOURCE[] =
    "#include <math.h>\n"
    "double f(double x, const double *a, int n)\n"
    "{\n"
    "    double s = 0.0;\n"
    "    for (int i = 0; i < n; i++)\n"
    "        s += a[i] * sin(x);\n"
    "    return s * x;\n"
    "}\n";

// Every block is printed as an empty one.
class EmptyBlocks : public zel2c::BlockSource {
 public:
  void printBlocks(const std::vector<zel2c::BlockPlace>& places, std::vector<std::string>& texts,
                   std::vector<zel2c::WayBack>&) override {
    for (std::size_t k = 0; k < places.size(); ++k) texts[k] = "{ }";
  }
};

void readPlanFile(const std::string& body) {
  cfront::Plan plan, again;
  cfront::PlanKey key, keyAgain;
  std::string reason;
  if (!cfront::decodePlan(cfront::sealedPlanFile(body), plan, key, reason)) return;
  const std::string encoded = cfront::encodePlan(plan, key);
  if (!cfront::decodePlan(encoded, again, keyAgain, reason) || cfront::encodePlan(again, keyAgain) != encoded) {
    std::fprintf(stderr, "plan_reader_fuzzer: a decoded plan does not read back as itself (%s)\n", reason.c_str());
    std::abort();
  }
  plan.source = SOURCE;
  plan.sourcePath = "fuzz.c";
  EmptyBlocks blocks;
  std::string text;
  try {
    zel2c::writeOutputText(plan, zel2c::OutputHead{"fuzz.c", "1", "ad_adj"}, blocks, text);
  } catch (const cfront::ChainFailure&) {
  }
}

// Every variable that a VAL_T or DERIV_T of tree (and its siblings) names.
void noteActiveNames(ZEL* tree, std::map<std::string, cfront::ActiveRef>& names) {
  for (ZEL* node = tree; node; node = node->r()) {
    ZEL* first = node->d();
    if ((node->type() == VAL_T || node->type() == DERIV_T) && first && first->type() == VAR_T) {
      const char* name = first->getAttr(NAME_A);
      if (name && *name) names[name] = cfront::ActiveRef{name, std::string("d_") + name};
    }
    noteActiveNames(first, names);
  }
}

void readGenerated(const std::string& text) {
  zel2c::GeneratedFile file("fuzz.generated.zel", text);
  const zel2c::ReturnBindings bindings = zel2c::readReturnBindings(file.bindings());
  file.scanBlocks();
  for (std::size_t k = 0; k < file.blockCount(); ++k) {
    zel::StatementArena arena;
    ZEL* block = file.parseBlock(k);
    std::map<std::string, cfront::ActiveRef> names;
    noteActiveNames(block, names);
    // A printer of its own: a printer keeps the index of the names it was
    // given (block_printer.h), and each block has a map of its own here.
    zel2c::BlockPrinter printer(bindings);
    std::string out;
    try {
      printer.print(block, names, "    ", out);
    } catch (const cfront::ChainFailure&) {
    }
  }
}

void read(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (data[0] % 2 == 0)
      readPlanFile(rest);
    else
      readGenerated(rest);
  } catch (const cfront::ChainFailure&) {
  } catch (const ExitRequest& exit) {
    if (exit.status != 1 && exit.status != 255) {
      std::fprintf(stderr, "plan_reader_fuzzer: unexpected exit status %d\n", exit.status);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
  fuzz::fixAddressLayout(*argv);
  zel::setExitHandler(throwExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startRecording();
  read(data, size);
  fuzz::releaseRecorded();
  return 0;
}
