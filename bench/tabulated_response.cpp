// Cost of the tabulated line-beam response: loading the shipped air-dose set
// (read, checked, made ready for evaluation), the per-row-and-group part and
// the per-node part, beside the classic kernels of physics_kernels.cpp.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>

#include "loaders/tabulated_response_file.h"
#include "physics/tabulated_response.h"

namespace {

constexpr std::size_t kInputCount = 1024;
// The macro has to expand to a string literal, because the path is formed by joining adjacent
// literals at compile time.
constexpr const char* kShippedSet = TALMERO_SOURCE_DIR "/data/LBRF-TABLE.BIN";

struct Input {
  double E, phi, x;
};

// Energy and distance are drawn uniformly in their logarithms, so each decade gets an equal share:
// x runs from exp(0) = 1 to 3000, and about half the draws fall below sqrt(3000), roughly 55. The
// fixed seed gives every benchmark the same sequence.
std::array<Input, kInputCount> MakeInputs() {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> lnE(std::log(0.02), std::log(100.0));
  std::uniform_real_distribution<double> phi(0.0, 180.0);
  std::uniform_real_distribution<double> lnX(0.0, std::log(3000.0));
  std::array<Input, kInputCount> inputs{};
  // The braced list evaluates left to right, so each element draws E, phi and x in that order;
  // reordering them changes the whole set.
  for (Input& in : inputs) {
    in = {std::exp(lnE(random)), phi(random), std::exp(lnX(random))};
  }
  return inputs;
}

// Loads the file on the first call and keeps the set until the program ends. Callers fetch it
// before their timing loop, which keeps the load out of their figures.
const talmero::TabulatedResponse& ShippedSet() {
  static const talmero::TabulatedResponse set(talmero::LoadTabulatedResponseFile(kShippedSet));
  return set;
}

// Start-up: the file read and checked, the logarithms formed.
void BM_LoadTabulatedSet(benchmark::State& state) {
  for (auto _ : state) {
    // Built afresh in each iteration instead of taken from ShippedSet, which would load only once;
    // the set's destruction is timed too.
    const talmero::TabulatedResponse set(talmero::LoadTabulatedResponseFile(kShippedSet));
    benchmark::DoNotOptimize(&set);
  }
}
BENCHMARK(BM_LoadTabulatedSet)->Unit(benchmark::kMillisecond);

void BM_TabulatedPrepareRow(benchmark::State& state) {
  const talmero::TabulatedResponse& set = ShippedSet();
  const auto inputs = MakeInputs();
  std::size_t k = 0;
  for (auto _ : state) {
    const Input& in = inputs[k];
    benchmark::DoNotOptimize(set.PrepareRow(in.E, in.x, 0.00122));
    k = (k + 1) % kInputCount;
  }
}
BENCHMARK(BM_TabulatedPrepareRow);

void BM_TabulatedPrepareAngle(benchmark::State& state) {
  const talmero::TabulatedResponse& set = ShippedSet();
  const auto inputs = MakeInputs();
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(set.PrepareAngle(inputs[k].phi));
    k = (k + 1) % kInputCount;
  }
}
BENCHMARK(BM_TabulatedPrepareAngle);

// One node of one group: four products and one exponential.
void BM_TabulatedEvaluateNode(benchmark::State& state) {
  const talmero::TabulatedResponse& set = ShippedSet();
  const auto inputs = MakeInputs();
  constexpr std::size_t kGroups = 16;
  std::array<talmero::TabulatedRowGroup, kGroups> rows{};
  // Prepared ahead of the timing loop, so that only Evaluate is measured.
  for (std::size_t g = 0; g < kGroups; ++g) {
    rows[g] = set.PrepareRow(inputs[g].E, 500.0, 0.00122);
  }
  std::array<talmero::TabulatedNodeAngle, kInputCount> nodes{};
  for (std::size_t n = 0; n < kInputCount; ++n) {
    nodes[n] = set.PrepareAngle(inputs[n].phi);
  }
  std::size_t n = 0;
  std::size_t g = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(talmero::TabulatedResponse::Evaluate(rows[g], nodes[n]));
    // Both indices advance together, and 16 divides 1024, so node n always meets row n % 16: node
    // 17 meets row 1, and after node 1023 with row 15 both return to 0.
    n = (n + 1) % kInputCount;
    g = (g + 1) % kGroups;
  }
}
BENCHMARK(BM_TabulatedEvaluateNode);

}  // namespace
