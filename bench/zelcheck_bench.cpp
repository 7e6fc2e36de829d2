// Whole-program benchmark of zelcheck on the generator's output.
//
// Each case writes the many-statements input of the generator's benchmark
// (y_i = (a + b_i) * (c / 2.0)), has the generator make its output once,
// then runs zelcheck on the pair as a child process per iteration. It
// reports statements per second, the child's peak resident memory and,
// for comparison, the seconds the generator took on the same input:
// checking should take about as long as generating, and the time and
// memory per statement should stay flat as the input grows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string value(const std::string& name) { return "[ VAL_T [ VAR_T [+ NAME_A = " + name + " +] ] ]"; }

void writeManyStatements(const std::string& path, int count) {
  std::ofstream out(path);
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    out << "[ ASSGN_T " << value("y" + n) << " [ MUL_T [ ADD_T " << value("a") << ' ' << value("b" + n)
        << " ] [ DIV_T " << value("c") << " [ CONST_T [+ VALUE_A = 2.0 +] ] ] ] ]\n";
  }
}

// Runs a program with its arguments, output discarded; its status and peak
// resident memory in kilobytes.
int runChild(const char* binary, const std::vector<std::string>& args, long& peakKb) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    execv(binary, argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void measure(benchmark::State& state, bool program) {
  int units = static_cast<int>(state.range(0));
  std::string input = "/tmp/zelcheck-bench-" + std::to_string(::getpid()) + "-" + std::to_string(units) + ".zel";
  std::string output = input + ".out";
  writeManyStatements(input, units);
  long peakKb = 0;
  auto start = std::chrono::steady_clock::now();
  if (runChild(ADJOINT_BINARY, {input, output}, peakKb) != 0) state.SkipWithError("the generator failed");
  double generatorSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<std::string> args;
  if (program) args.push_back("--program");
  args.push_back(input);
  args.push_back(output);
  for (auto _ : state)
    if (runChild(ZELCHECK_BINARY, args, peakKb) != 0) state.SkipWithError("zelcheck found a difference");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * units);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["generator_s"] = generatorSeconds;
  std::remove(input.c_str());
  std::remove(output.c_str());
}

void StatementByStatement(benchmark::State& state) { measure(state, false); }

void AsProgram(benchmark::State& state) { measure(state, true); }

}  // namespace

BENCHMARK(StatementByStatement)->RangeMultiplier(8)->Range(1000, 64000)->Arg(200000)->Iterations(2)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AsProgram)->RangeMultiplier(8)->Range(1000, 64000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
