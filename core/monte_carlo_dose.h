// The Monte Carlo reference of one dose-table row, and the settings of the
// run that asked for it: the site's configuration (walls, ground, the shield
// transported as a slab), the histories and the stopping rules. Plain values
// shared by the engine-side solver, the command line and the writers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talmero {

// Where the photon that reached the detector last came from.
inline constexpr std::size_t kMonteCarloOrigins = 4;  // over the rim, wall, ground, shield
inline constexpr std::array<const char*, kMonteCarloOrigins> kMonteCarloOriginNames = {
    "over_rim", "through_wall", "off_ground", "through_shield"};

struct MonteCarloDose {
  double dosePerPhoton = 0;  // collided and secondary photons, in the quantity's unit
  double relError = 0;       // relative standard error
  double vov = 0;            // relative variance of the variance
  bool converged = false;    // relative error at most 0.1 and variance of the variance below 0.1
  std::array<double, kMonteCarloOrigins> byOrigin{};  // parts of dosePerPhoton
  double uncollided = 0;                              // the direct dose (not part of dosePerPhoton)
};

// What the Monte Carlo of a case was run with.
struct MonteCarloSummary {
  std::size_t histories = 0;
  double seconds = 0;
  std::uint64_t seed = 0;
  std::string configuration;         // one line: walls, ground, shield
  std::vector<MonteCarloDose> rows;  // the dose table's rows, in order
};

struct MonteCarloSettings {
  std::size_t histories = 0;
  double seconds = 0;      // time budget per case (0: none)
  double targetError = 0;  // relative error of the farthest row to stop at (0: none)
  int threads = 1;
  std::uint64_t seed = 20261225;
  std::string wallMaterial = "black";  // black, concrete, water, iron or lead
  double wallThickness = 30;           // cm
  bool ground = false;
  std::string groundComposition;  // "Z:w,Z:w,..." by mass; empty: the soil
  double groundDensity = 1.6;     // g/cm^3
  double sourceHeight = 1;        // m of the source above the ground
  bool bremsstrahlung = true;
  // Secondary electrons followed on condensed-history tracks, emitting along
  // them, in place of the thick-target emission at their starting point.
  bool electronTracks = false;
  // The weight window on the line-beam importance; false: the importance
  // shells about the source (splitting by distance alone).
  bool weightWindow = true;
  std::string dataFolder = "data/xs";
  std::string conversionFolder = "data/conversion";
};

}  // namespace talmero
