// Cost per call of the physics kernels that the dose integrations call at
// every node: the line-beam response and the slab buildup factor. Inputs
// cycle through a fixed pseudo-random set so that the branches of the bracket
// searches are not learnt from one repeated value.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>

#include "physics/lbrf.h"
#include "physics/lbrf_tables.h"
#include "physics/slab_buildup.h"

namespace {

constexpr std::size_t kInputCount = 1024;

// The synthetic test coefficients, loaded once from the fixture folder.
const talmero::LbrfTables& FixtureTables() {
  static const talmero::LbrfTables tables = [] {
    talmero::LbrfTables loaded;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(TALMERO_FIXTURE_DIR);
    talmero::LoadLbrfTables(loaded);
    std::filesystem::current_path(here);
    return loaded;
  }();
  return tables;
}

struct LbrfInput {
  double E;    // MeV
  double phi;  // degrees
  double x;    // m
};

std::array<LbrfInput, kInputCount> MakeLbrfInputs() {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> logE(std::log(0.02), std::log(100.0));
  std::uniform_real_distribution<double> phi(0.0, 180.0);
  std::uniform_real_distribution<double> x(10.0, 1500.0);
  std::array<LbrfInput, kInputCount> inputs{};
  for (LbrfInput& input : inputs) {
    input = {std::exp(logE(random)), phi(random), x(random)};
  }
  return inputs;
}

void BM_EvaluateLbrf(benchmark::State& state) {
  const talmero::LbrfTables& tables = FixtureTables();
  const auto inputs = MakeLbrfInputs();
  std::size_t k = 0;
  for (auto _ : state) {
    const LbrfInput& in = inputs[k];
    double R = 0.0;
    talmero::EvaluateLbrf(tables, in.E, in.phi, in.x, 0.00122, R);
    benchmark::DoNotOptimize(R);
    k = (k + 1) % kInputCount;
  }
}
BENCHMARK(BM_EvaluateLbrf);

struct BuildupInput {
  double E;  // MeV
  double t;  // mean free paths
};

std::array<BuildupInput, kInputCount> MakeBuildupInputs() {
  std::mt19937_64 random(20240612);
  std::uniform_real_distribution<double> logE(std::log(0.03), std::log(10.0));
  std::uniform_real_distribution<double> t(0.05, 40.0);
  std::array<BuildupInput, kInputCount> inputs{};
  for (BuildupInput& input : inputs) {
    input = {std::exp(logE(random)), t(random)};
  }
  return inputs;
}

// Argument: MaterialIndex (2 water, 3 concrete, 4 iron, 5 lead).
void BM_SlabBuildup(benchmark::State& state) {
  const auto m = static_cast<std::int32_t>(state.range(0));
  const auto inputs = MakeBuildupInputs();
  std::size_t k = 0;
  for (auto _ : state) {
    const BuildupInput& in = inputs[k];
    benchmark::DoNotOptimize(talmero::SlabBuildup(m, in.E, in.t));
    k = (k + 1) % kInputCount;
  }
}
BENCHMARK(BM_SlabBuildup)->Arg(2)->Arg(5);

}  // namespace

BENCHMARK_MAIN();
