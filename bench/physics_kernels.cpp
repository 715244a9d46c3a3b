// Cost per call of the physics kernels that the dose integrations call at
// every node: the line-beam response and the slab buildup factor, directly
// and split into their per-row-and-group and per-node parts. Inputs cycle
// through a fixed pseudo-random set so that the branches of the bracket
// searches are not learnt from one repeated value.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "physics/lbrf.h"
#include "physics/lbrf_row.h"
#include "physics/lbrf_tables.h"
#include "physics/slab_buildup.h"
#include "physics/slab_buildup_group.h"
#include "tests/support/fixture_tables.h"

namespace {

constexpr std::size_t kInputCount = 1024;

using talmero::testing::FixtureTables;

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
    benchmark::DoNotOptimize(talmero::EvaluateLbrf(tables, in.E, in.phi, in.x, 0.00122));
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

// The per-row-and-group part: every angle column of the set, once.
void BM_MakeLbrfRowGroup(benchmark::State& state) {
  const talmero::LbrfTables& tables = FixtureTables();
  const auto inputs = MakeLbrfInputs();
  std::size_t k = 0;
  for (auto _ : state) {
    const LbrfInput& in = inputs[k];
    benchmark::DoNotOptimize(talmero::MakeLbrfRowGroup(tables, in.E, in.x, 0.00122));
    k = (k + 1) % kInputCount;
  }
}
BENCHMARK(BM_MakeLbrfRowGroup);

// The per-node part: the angle brackets of both sets, once per node and row.
void BM_MakeLbrfNodeAngle(benchmark::State& state) {
  const auto inputs = MakeLbrfInputs();
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(talmero::MakeLbrfNodeAngle(inputs[k].phi));
    k = (k + 1) % kInputCount;
  }
}
BENCHMARK(BM_MakeLbrfNodeAngle);

// The per-node-and-group evaluation: one exponential. The rows of a few
// groups at one distance, the nodes' angles prepared beforehand.
void BM_EvaluateLbrfNode(benchmark::State& state) {
  const talmero::LbrfTables& tables = FixtureTables();
  const auto inputs = MakeLbrfInputs();
  constexpr std::size_t kGroups = 16;
  std::array<talmero::LbrfRowGroup, kGroups> rows{};
  for (std::size_t g = 0; g < kGroups; ++g) {
    rows[g] = talmero::MakeLbrfRowGroup(tables, inputs[g].E, 500.0, 0.00122);
  }
  std::array<talmero::LbrfNodeAngle, kInputCount> nodes{};
  for (std::size_t n = 0; n < kInputCount; ++n) {
    nodes[n] = talmero::MakeLbrfNodeAngle(inputs[n].phi);
  }
  std::size_t n = 0;
  std::size_t g = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(talmero::EvaluateLbrfNode(rows[g], nodes[n]));
    n = (n + 1) % kInputCount;
    g = (g + 1) % kGroups;
  }
}
BENCHMARK(BM_EvaluateLbrfNode);

// The slab buildup with the G-P coefficients of the group prepared once.
// Argument: MaterialIndex.
void BM_EvaluateSlabBuildup(benchmark::State& state) {
  const auto m = static_cast<std::int32_t>(state.range(0));
  const auto inputs = MakeBuildupInputs();
  constexpr std::size_t kGroups = 16;
  std::array<talmero::SlabBuildupGroup, kGroups> groups{};
  for (std::size_t g = 0; g < kGroups; ++g) {
    groups[g] = talmero::MakeSlabBuildupGroup(m, inputs[g].E);
  }
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(talmero::EvaluateSlabBuildup(groups[k % kGroups], inputs[k].t));
    k = (k + 1) % kInputCount;
  }
}
BENCHMARK(BM_EvaluateSlabBuildup)->Arg(2)->Arg(5);

}  // namespace

BENCHMARK_MAIN();
