// Cost of a long batch: one problem data file of N small silo cases (one
// group, 10 rows, order 8) run through the whole program with --quiet, bare
// and with --csv, --json and --plot. The tables are written case by case,
// so the cost per case must stay flat from 10 to 1000 cases.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;

std::string ProblemFile(int cases) {
  std::string file = "batch.out\n";
  for (int k = 1; k <= cases; ++k) {
    file += "-\nCase " + std::to_string(k) + "\n1, 0.0012, 9, 0, 0., 8, 1\n1.25, 1\n2., -4., 8., " +
            std::to_string(20 + k % 50) + ".\n";
  }
  return file;
}

// Runs the program in a scratch folder holding the fixture coefficients.
void RunBatch(benchmark::State& state, bool tables) {
  const int cases = static_cast<int>(state.range(0));
  const fs::path folder =
      fs::temp_directory_path() / ("talmero-bench-batch-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const char* name : {"LOWGAM.DAT", "HIGHGAM.DAT"}) {
    fs::copy_file(fs::path(TALMERO_FIXTURE_DIR) / name, folder / name,
                  fs::copy_options::overwrite_existing);
  }
  std::ofstream(folder / "batch.inp", std::ios::binary) << ProblemFile(cases);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  std::vector<std::string> arguments = {"talmero", "--quiet", "--input", "batch.inp"};
  if (tables) {
    arguments.insert(arguments.end(), {"--csv", "t.csv", "--json", "t.json", "--plot", "t.svg"});
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  for (auto _ : state) {
    const int status = talmero::RunProgram(static_cast<int>(argv.size()) - 1, argv.data());
    if (status != 0) {
      state.SkipWithError("the batch run failed");
      break;
    }
  }
  fs::current_path(previous);
  fs::remove_all(folder);
  state.counters["cases_per_s"] =
      benchmark::Counter(static_cast<double>(cases), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BatchBare(benchmark::State& state) {
  RunBatch(state, false);
}
void BM_BatchWithTablesAndPlot(benchmark::State& state) {
  RunBatch(state, true);
}

BENCHMARK(BM_BatchBare)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchWithTablesAndPlot)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
