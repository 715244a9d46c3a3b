// The Monte Carlo part of one source energy: histories split into fixed
// chunks, each with its own random stream (run seed, energy, chunk index),
// run on a pool of threads; the per-chunk sums and sums of squares of the
// history scores are merged in chunk order, so the result does not depend
// on the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transport/history.h"
#include "transport/run_progress.h"

namespace talmero::lbrf {

struct EnergyRunConfig {
  double energy = 1.0;            // MeV
  std::size_t histories = 10000;  // upper limit
  std::size_t chunkSize = 500;    // histories per chunk
  std::uint64_t seed = 1;
  int threads = 1;
  double seconds = 0;  // time budget, 0 for none: chunks started after it are skipped
  TransportSettings settings;
  RunProgress* progress = nullptr;  // counts this energy's chunks and prints lines when set
  std::string progressLabel;        // what the progress lines call this energy
};

// Means per source photon and absolute standard errors of the means.
struct EnergyRunResult {
  std::size_t histories = 0;
  double seconds = 0;
  std::vector<double> mean, error;            // later collisions and secondaries
  std::vector<double> firstMean, firstError;  // analog first collision
};

void RunEnergy(const PhysicsTables& t, const RingDetectors& d, const EnergyRunConfig& c,
               EnergyRunResult& out);

// Random stream of a chunk.
std::uint64_t EnergySeed(std::uint64_t seed, double energy);

}  // namespace talmero::lbrf
