// Coverage-guided fuzz target over the C chain, all in memory.
//
// Each input is read as a C file: the front end makes its plan (the parser
// takes the text as the file's own), the statements and the plan file's
// bytes are made as c2zel makes them, a fresh generator turns the
// statements into blocks, and zel2c's in-memory run puts them into the
// output text. A refusal anywhere (the parser's errors, a construct the
// chain refuses, a statement the generator rejects, a plan zel2c cannot
// use) simply ends the run. When the source parsed and the chain produced
// an output, that output must parse too, with the run-time library's
// header on the include path; any parser error there, a crash, a sanitizer
// report, an unexpected exit status or a hang is a finding. The generator
// ends the process on its fatal paths; as in pipeline_fuzzer.cpp an exit
// handler throws instead, and the blocks a run leaves behind are released
// by the block recorder. The work runs on a thread with a large stack, as
// in c2zel, since the parser and the rules recurse as deep as the source
// nests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <zel/support/fatal.h>
#include <zel/support/large_stack.h>
#include "adjoint.h"
#include "address_layout.h"
#include "block_recorder.h"
#include "c2zel/options.h"
#include "cfront/c_ast/translation_unit.h"
#include "cfront/chain_bindings.h"
#include "cfront/chain_failure.h"
#include "cfront/chain_options.h"
#include "cfront/make_plan.h"
#include "cfront/plan_file.h"
#include "translate.h"

namespace {

// Thrown by the exit handler in place of ending the process.
struct ExitRequest {
  int status;
};

[[noreturn]] void throwExit(int status) { throw ExitRequest{status}; }

// The names the messages give the files; none of them is read or written.
const char SOURCE_NAME[] = "fuzz.c";
const char OUTPUT_NAME[] = "fuzz_d.c";

// The statements file's text as c2zel writes it: the bindings line (the
// default options and the plan's key), then one statement per line.
std::string statementsText(const cfront::Plan& plan, const cfront::PlanKey& key) {
  c2zel::Options options;
  options.bindings.resize(cfront::chainOptions().size());
  std::string text = c2zel::bindingsLine(options, cfront::planKeyHash(key)) + "\n";
  for (const std::string& statement : plan.statements) text += statement + "\n";
  return text;
}

std::string generated(const std::string& statements) {
  std::istringstream input(statements);
  std::ostringstream output;
  Adjoint adjoint;
  adjoint.toText(adjoint.process(adjoint.readTrees(input)), &output);
  return output.str();
}

// The output text of the chain for source; false when a stage refused it.
bool chainOutput(const std::string& source, std::string& output) {
  cfront::Plan plan;
  std::ostringstream errors;
  if (!cfront::makePlanOfText(SOURCE_NAME, source, cfront::Options(), plan, errors)) return false;
  const cfront::PlanKey key{cfront::sourceHash(plan.source), cfront::Options()};
  try {
    const zel2c::Paths names{SOURCE_NAME, "fuzz.generated.zel", OUTPUT_NAME, "fuzz.plan"};
    output = zel2c::translateText(names, source, generated(statementsText(plan, key)), cfront::encodePlan(plan, key), 1);
    return true;
  } catch (const cfront::ChainFailure&) {
    return false;
  } catch (const ExitRequest& exit) {
    if (exit.status != 1 && exit.status != 255) {
      std::fprintf(stderr, "chain_fuzzer: unexpected exit status %d\n", exit.status);
      std::abort();
    }
    return false;
  }
}

// The output must read as C wherever the source did.
void checkOutputParses(const std::string& source, const std::string& output) {
  cfront::TranslationUnit unit;
  std::ostringstream errors;
  if (unit.parse(OUTPUT_NAME, {"-I" ADJOINT_RUNTIME_INCLUDE_DIR}, output, errors)) return;
  std::fprintf(stderr, "chain_fuzzer: the output does not parse:\n%s\n--- source:\n%s\n--- output:\n%s\n",
               errors.str().c_str(), source.c_str(), output.c_str());
  std::abort();
}

struct Input {
  std::string source;
};

void* runChain(void* data) {
  const std::string& source = static_cast<Input*>(data)->source;
  std::string output;
  if (chainOutput(source, output)) checkOutputParses(source, output);
  return nullptr;
}

// What the parser and the generator make once per process (the parser's
// own tables, the generator's lookup tables) must exist before the first
// recording, or the recorder would free them while they stay in use: one
// run over a function with a loop, a call of a math function and of a
// helper makes them.
const char WARM_UP[] =
    "#include <math.h>\n"
    "static double sq(double u) { return u * u; }\n"
    "double f(const double *a, int n, double x) {\n"
    "  double s = 0.0;\n"
    "  for (int i = 0; i < n; i++) s += a[i] * sin(x) + sq(x);\n"
    "  if (s > 1.0) s = sqrt(s); else s = -s;\n"
    "  return s;\n"
    "}\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
  fuzz::fixAddressLayout(*argv);
  // libclang parses on the calling thread, the one with the large stack,
  // and leaves a crash to libFuzzer's handlers instead of its own, which
  // would end the process without an artifact.
  setenv("LIBCLANG_NOTHREADS", "1", 1);
  setenv("LIBCLANG_DISABLE_CRASH_RECOVERY", "1", 1);
  setenv("ADJOINT_THREADS", "1", 1);
  zel::setExitHandler(throwExit);
  Input warmUp{WARM_UP};
  runWithLargeStack(runChain, &warmUp);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{std::string(reinterpret_cast<const char*>(data), size)};
  fuzz::startRecording();
  runWithLargeStack(runChain, &input);
  fuzz::releaseRecorded();
  return 0;
}
