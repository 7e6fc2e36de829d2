// The compile cost of the derivative code: the generated function of
// large_c_input.h (machine-written straight-line code) at 10,000 statements,
// or at the counts given (compile_cost_bench 10000 100000), differentiated
// by adjoint-c with its defaults, then the source and the output each
// compiled by the C compiler at -O2 and at -O3. Prints the wall time and
// peak memory of each compile and the output's over the source's; the
// output should stay within a small factor of its source.
//
// Peak memory is the child's as wait4 reports it, which takes in the
// compiler proper that the driver runs and waits for.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../child_run.h"
#include "../large_c_input.h"

namespace {

constexpr long DEFAULT_STATEMENTS = 10000;

// A compile of file at level into an object beside it.
bench::Run compile(const std::string& file, const char* level) {
  const std::string object = file + ".o";
  const std::string include = "-I" SPEED_RUNTIME_DIR;
  const char* argv[] = {SPEED_C_COMPILER, "-std=c99", level, include.c_str(), "-c", file.c_str(), "-o",
                        object.c_str(), nullptr};
  return bench::runChild(argv, nullptr);
}

// One row per level for `statements` statements, in folder.
bool measure(long statements, const std::string& folder) {
  const std::string source = folder + "/large.c", output = folder + "/large_d.c";
  {
    std::ofstream out(source);
    large_c_input::largeFunction(out, statements);
  }
  const char* chain[] = {ADJOINT_C_BINARY, source.c_str(), output.c_str(), nullptr};
  const bench::Run differentiated = bench::runChild(chain, nullptr);
  if (!differentiated.ok) {
    std::printf("adjoint-c failed on %ld statements\n", statements);
    return false;
  }
  for (const char* level : {"-O2", "-O3"}) {
    const bench::Run f = compile(source, level), fd = compile(output, level);
    if (!f.ok || !fd.ok) {
      std::printf("compiling at %s failed on %ld statements\n", level, statements);
      return false;
    }
    std::printf("| %ld | %s | %.2f | %.0f | %.2f | %.0f | %.1f | %.1f |\n", statements, level, f.seconds,
                f.peakKb / 1024.0, fd.seconds, fd.peakKb / 1024.0, fd.seconds / f.seconds,
                static_cast<double>(fd.peakKb) / f.peakKb);
    std::fflush(stdout);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts.push_back(DEFAULT_STATEMENTS);
  char folder[] = "/tmp/compile_cost.XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("compile_cost_bench: mkdtemp");
    return 1;
  }
  std::printf("Compiling F (the source) and F_d (adjoint-c's output) with %s\n\n", SPEED_C_COMPILER);
  std::printf("| statements | level | F s | F MB | F_d s | F_d MB | time F_d/F | memory F_d/F |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  bool ok = true;
  for (long statements : counts) ok = ok && statements > large_c_input::LOCALS && measure(statements, folder);
  const std::string clean = std::string("rm -rf ") + folder;
  if (std::system(clean.c_str()) != 0) std::fprintf(stderr, "compile_cost_bench: could not remove %s\n", folder);
  return ok ? 0 : 1;
}
