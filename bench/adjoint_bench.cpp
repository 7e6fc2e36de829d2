// Whole-program benchmark of the generator on generated inputs.
//
// Each case writes an input file, runs the adjoint binary on it as a child
// process and reports statements (or terms) per second and the child's peak
// resident memory, so that growth with input size can be read off the rows:
// the time per statement and the memory per statement should stay flat.
// Rates use wall-clock time, since the work happens in the child process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string value(const std::string& name) {
  return "[ VAL_T [ VAR_T [+ NAME_A = " + name + " +] ] ]";
}

// y_i = (a + b_i) * (c / 2.0), one statement per line.
void writeManyStatements(const std::string& path, int count) {
  std::ofstream out(path);
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    out << "[ ASSGN_T " << value("y" + n) << " [ MUL_T [ ADD_T " << value("a") << ' ' << value("b" + n)
        << " ] [ DIV_T " << value("c") << " [ CONST_T [+ VALUE_A = 2.0 +] ] ] ] ]\n";
  }
}

// y = x0 + x1 * z + x2 * z + ..., a left-deep sum with 2 * terms - 1 active reads.
void writeManyTerms(const std::string& path, int terms) {
  std::string tree = value("x0");
  for (int i = 1; i < terms; ++i)
    tree = "[ ADD_T " + tree + " [ MUL_T " + value("x" + std::to_string(i)) + ' ' + value("z") + " ] ]";
  std::ofstream(path) << "[ ASSGN_T " << value("y") << ' ' << tree << " ]\n";
}

// Runs the generator; returns its peak resident memory in kilobytes.
long runGenerator(const std::string& input, const std::string& output, benchmark::State& state) {
  pid_t child = fork();
  if (child == 0) {
    execl(ADJOINT_BINARY, "adjoint", input.c_str(), output.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the generator failed");
  return usage.ru_maxrss;
}

// Writes the input of the given size, runs the generator on it once per
// iteration and reports the rate per unit (statement or term) and the peak.
void measure(benchmark::State& state, const char* kind, void (*write)(const std::string&, int)) {
  int units = static_cast<int>(state.range(0));
  std::string input = std::string("/tmp/adjoint-bench-") + kind + "-" + std::to_string(units) + ".zel";
  write(input, units);
  long peakKb = 0;
  for (auto _ : state) peakKb = runGenerator(input, input + ".out", state);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * units);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["KB_per_unit"] = static_cast<double>(peakKb) / units;
  std::remove(input.c_str());
  std::remove((input + ".out").c_str());
}

void ManyStatements(benchmark::State& state) { measure(state, "statements", writeManyStatements); }

void OneStatementManyTerms(benchmark::State& state) { measure(state, "terms", writeManyTerms); }

}  // namespace

BENCHMARK(ManyStatements)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OneStatementManyTerms)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
