// The C chain on a generated function of many statements (large_c_input.h),
// measured against the generator's own time on the same statements.
//
// The input is written once. Each iteration runs, as child processes, the
// three stages in turn as adjoint-c runs them (c2zel SOURCE STATEMENTS
// --plan PLAN, adjoint STATEMENTS GENERATED, zel2c SOURCE GENERATED OUTPUT
// --plan PLAN) and then adjoint-c SOURCE OUTPUT as a user runs it. The
// reported time is the three stages' sum; the counters give each stage's
// time, the generator's share, the chain's time as a multiple of the
// generator's (x_generator: the target is at most 3) and the same for the
// driver adjoint-c (x_generator_driver), the statements per second and the
// largest peak memory among the stages. The generator runs on one thread and on the hardware threads
// (ADJOINT_THREADS); c2zel has one thread either way, and zel2c prints the
// blocks of a large file on up to eight threads of its own whatever
// ADJOINT_THREADS says, so its CPU time is above its wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "child_run.h"
#include "large_c_input.h"

namespace {

using bench::Run;
using bench::runChild;


// state.range(0): the number of statements of the generated function;
// state.range(1): the generator's threads (0 for the hardware threads).
void WholeChain(benchmark::State& state) {
  long statements = static_cast<long>(state.range(0));
  unsigned hardware = std::thread::hardware_concurrency();
  std::string threads = std::to_string(state.range(1) > 0 ? state.range(1) : (hardware ? hardware : 1));
  std::string base = "/tmp/cchain-bench-" + std::to_string(getpid()) + "-" + std::to_string(statements);
  std::string source = base + ".c", zel = base + ".zel", generated = base + ".out.zel";
  std::string output = base + "_d.c", driverOutput = base + "_driver_d.c", plan = base + ".plan";
  {
    std::ofstream out(source, std::ios::binary);
    large_c_input::largeFunction(out, statements);
  }
  const char* c2zel[] = {C2ZEL_BINARY, source.c_str(), zel.c_str(), "--plan", plan.c_str(), nullptr};
  const char* adjoint[] = {ADJOINT_BINARY, zel.c_str(), generated.c_str(), nullptr};
  const char* zel2c[] = {ZEL2C_BINARY, source.c_str(), generated.c_str(), output.c_str(), "--plan", plan.c_str(), nullptr};
  const char* driver[] = {ADJOINT_C_BINARY, source.c_str(), driverOutput.c_str(), nullptr};
  double front = 0, generator = 0, back = 0, whole = 0;
  long peakKb = 0;
  for (auto _ : state) {
    Run first = runChild(c2zel, threads.c_str()), second = runChild(adjoint, threads.c_str());
    Run third = runChild(zel2c, threads.c_str()), all = runChild(driver, threads.c_str());
    if (!first.ok || !second.ok || !third.ok || !all.ok) {
      state.SkipWithError("a stage of the chain failed");
      break;
    }
    state.SetIterationTime(first.seconds + second.seconds + third.seconds);
    front += first.seconds;
    generator += second.seconds;
    back += third.seconds;
    whole += all.seconds;
    peakKb = std::max({peakKb, first.peakKb, second.peakKb, third.peakKb});
  }
  double n = static_cast<double>(state.iterations());
  if (n > 0 && generator > 0) {
    state.counters["threads"] = std::stod(threads);
    state.counters["c2zel_ms"] = 1000.0 * front / n;
    state.counters["adjoint_ms"] = 1000.0 * generator / n;
    state.counters["zel2c_ms"] = 1000.0 * back / n;
    state.counters["adjoint_c_ms"] = 1000.0 * whole / n;
    state.counters["x_generator"] = (front + generator + back) / generator;
    state.counters["x_generator_driver"] = whole / generator;
    state.counters["statements_per_s"] =
        benchmark::Counter(static_cast<double>(statements) * n, benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
  }
  for (const std::string& file : {source, zel, generated, output, driverOutput, plan}) std::remove(file.c_str());
}

}  // namespace

BENCHMARK(WholeChain)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"statements", "threads"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
