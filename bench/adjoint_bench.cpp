// Whole-program benchmarks of the generator on generated inputs.
//
// Each case writes its input once, then per iteration runs the adjoint
// binary on it as a child process, with ADJOINT_THREADS set to 1 or to the
// hardware threads, and right after it the I/O floor: `cat INPUT OUTPUT >
// /dev/null` on the same files. It reports the time (wall clock, the work
// is in the child), units per second (statements, terms or levels), the
// statements per second, the child's peak resident memory and the ratio of
// the generator's time to the floor measured in the same run. The shapes are
// those of the same-bytes test: many statements (also inline and without
// simplification), one wide statement and one deep statement, two sizes each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "child_run.h"
#include "large_inputs.h"

namespace {

using large_inputs::Variant;

using bench::Run;
using bench::runChild;


enum class Shape { Many, Wide, Deep };

void writeInput(const std::string& path, Shape shape, long units, Variant variant) {
  std::ofstream out(path, std::ios::binary);
  switch (shape) {
    case Shape::Many: large_inputs::manyStatements(out, units, variant); break;
    case Shape::Wide: large_inputs::wideStatement(out, units, variant); break;
    case Shape::Deep: large_inputs::deepStatement(out, units, variant); break;
  }
}

// state.range(0): units; state.range(1): threads (0 for the hardware threads).
void measure(benchmark::State& state, Shape shape, Variant variant) {
  long units = static_cast<long>(state.range(0));
  unsigned hardware = std::thread::hardware_concurrency();
  std::string threads = std::to_string(state.range(1) > 0 ? state.range(1) : (hardware ? hardware : 1));
  std::string input = "/tmp/adjoint-bench-" + std::to_string(getpid()) + "-" + std::to_string(units) + ".zel";
  std::string output = input + ".out";
  writeInput(input, shape, units, variant);
  const char* generator[] = {ADJOINT_BINARY, input.c_str(), output.c_str(), nullptr};
  const char* cat[] = {"/bin/cat", input.c_str(), output.c_str(), nullptr};
  long peakKb = 0;
  double floorSeconds = 0, seconds = 0;
  for (auto _ : state) {
    Run run = runChild(generator, threads.c_str());
    if (!run.ok) state.SkipWithError("the generator failed");
    Run floor = runChild(cat, nullptr);
    state.SetIterationTime(run.seconds);
    seconds += run.seconds;
    floorSeconds += floor.seconds;
    if (run.peakKb > peakKb) peakKb = run.peakKb;
  }
  long statements = shape == Shape::Many ? units : 1;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * units);
  state.counters["threads"] = std::stod(threads);
  state.counters["statements_per_s"] =
      benchmark::Counter(static_cast<double>(statements) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["floor_ms"] = 1000.0 * floorSeconds / state.iterations();
  state.counters["x_floor"] = seconds / floorSeconds;
  std::remove(input.c_str());
  std::remove(output.c_str());
}

void ManyStatements(benchmark::State& s) { measure(s, Shape::Many, Variant::Plain); }
void ManyStatementsInline(benchmark::State& s) { measure(s, Shape::Many, Variant::Inline); }
void ManyStatementsNoSimplification(benchmark::State& s) { measure(s, Shape::Many, Variant::NoSimplification); }
void OneWideStatement(benchmark::State& s) { measure(s, Shape::Wide, Variant::Plain); }
void DeepNesting(benchmark::State& s) { measure(s, Shape::Deep, Variant::Plain); }

// Each size with one thread and with all hardware threads (0).
#define SIZES(small, large) \
  ArgsProduct({{small, large}, {1, 0}})->ArgNames({"units", "threads"})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)

}  // namespace

BENCHMARK(ManyStatements)->SIZES(20000, 200000);
BENCHMARK(ManyStatementsInline)->SIZES(20000, 200000);
BENCHMARK(ManyStatementsNoSimplification)->SIZES(20000, 200000);
BENCHMARK(OneWideStatement)->SIZES(20000, 200000);
BENCHMARK(DeepNesting)->SIZES(10000, 90000);

BENCHMARK_MAIN();
