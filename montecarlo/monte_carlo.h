// The Monte Carlo reference of one case: the user's site (structure, walls,
// ground, shield) in 3-D photon transport, every table row scored by a
// next-event estimator (a ring about the silo's axis, a point otherwise),
// with its relative standard error, the variance of that variance, a
// convergence flag and the split of the dose by where the photon last came
// from. It fills rows beside the line-beam ones and knows no input or output
// format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/case_result.h"
#include "core/dose_quantity.h"
#include "montecarlo/site.h"
#include "transport/material_data.h"
#include "transport/physics_tables.h"
#include "transport/secondary_electron.h"

namespace talmero::montecarlo {

// Where the photon that scores last came from: the air above the structure
// only (over the rim, what the line-beam method counts), through a wall,
// off the ground, through the overhead shield.
enum class Origin { kOverRim, kThroughWall, kOffGround, kThroughShield };
inline constexpr std::size_t kOriginCount = 4;

// Everything the histories look up, built once per case.
struct MonteCarloTables {
  lbrf::PhysicsTables physics;  // dry air at the case's density, the scored quantity
  // Indexed by Medium: air, wall, ground, shield (empty tables when unused).
  std::array<lbrf::MaterialData, kMediumCount> media;
  std::unique_ptr<lbrf::SecondaryElectronModel> electrons;
};

struct MaterialChoice {
  lbrf::MaterialComposition wall = lbrf::OrdinaryConcreteComposition();
  lbrf::MaterialComposition ground = lbrf::SoilComposition();
  lbrf::MaterialComposition shield;  // from the case's shield material when there is one
};

// Reads the air, wall, ground and shield data from `dataFolder`, and the
// conversion tables of `quantity` (other than air dose) from
// `conversionFolder`. False, with `error`, when a file cannot be read.
[[nodiscard]] bool PrepareMonteCarloTables(const std::string& dataFolder,
                                           const std::string& conversionFolder,
                                           DoseQuantity quantity, double airDensity,
                                           const MaterialChoice& materials, bool bremsstrahlung,
                                           MonteCarloTables& tables, std::string& error);

// Several processes (MPI ranks, one per machine or core group) running one
// case: this process runs the chunks whose index modulo `size` is `rank`, and
// `sum` adds a buffer of doubles element by element over all processes, the
// sum left in every process (MPI_Allreduce). Each chunk's sums are filled by
// exactly one process and are 0 in the others, so adding them is exact and
// every process merges the same chunks in the same order: the result is that
// of one process with any number of threads.
struct ProcessSharing {
  int rank = 0;
  int size = 1;
  std::function<void(std::vector<double>&)> sum;
};

struct MonteCarloOptions {
  std::size_t histories = 100000;  // at most this many
  double seconds = 0;              // time budget (0: none); the result then depends on the machine
  double targetError = 0;          // stop once the farthest row reaches it (0: no target)
  std::size_t chunkSize = 500;     // histories per chunk: part of the random streams
  int threads = 1;
  std::uint64_t seed = 20261225;
  SiteOptions site;
  double cutoffEnergy = 0.01;  // MeV
  // Detector averaging radius: this fraction of its distance, at most half
  // its height above the ground and averagingMeanFreePaths mean free paths
  // in the medium of the scoring collision.
  double averagingFraction = 0.01;
  double averagingMeanFreePaths = 0.1;
  double maxOpticalDistance = 30;  // next-event scores beyond this many mean free paths are 0
  int maxScatterings = 0;          // validation: photons end after this many scatterings
  // Importance shells (splitting and roulette along flights): the width in
  // cm; 0 takes it from the line-beam doses of the rows (or 2 mean free paths).
  double shellWidth = 0;
  bool splitting = true;
  // The weight window on the line-beam importance (where the problem gives
  // the beam response and the rows' doses), in place of the shells: the
  // photon's weight is held within [target / windowRatio, target *
  // windowRatio], target = windowScale * (the source photon's weight times the
  // mean importance of the source directions) / importance, by splitting
  // (into at most splitCap photons at a time) and roulette, at every
  // collision and every windowMeanFreePaths mean free paths along flights.
  bool weightWindow = true;
  double windowRatio = 2.0;
  double windowScale = 1.0;
  int splitCap = 10;
  double windowMeanFreePaths = 0.5;
  // The source emits into the escape set's bound only (the cone or upper
  // hemisphere), also where the site would transport the other directions
  // (ground, material walls): the line-beam method's source.
  bool escapeDirectionsOnly = false;
  // Validation: also score the track length of collided photons in the
  // spherical shell trackInner <= r < trackOuter (cm) about the source
  // (trackOuter 0: not scored).
  double trackInner = 0, trackOuter = 0;
  const ProcessSharing* processes = nullptr;  // null: this process alone
  // Called after every batch of chunks: histories done, seconds, the relative
  // error of the farthest row.
  std::function<void(std::size_t, double, double)> progress;
};

struct MonteCarloProblem {
  CaseGeometry geometry;
  std::vector<double> rowX;          // horizontal detector distances (m) of the rows
  std::vector<double> lineBeamDose;  // the rows' line-beam doses (importances); may be empty
  std::vector<double> energies;      // MeV, the source groups
  std::vector<double> frequencies;   // photons per source photon of each group
  // The line-beam response R(E MeV, phi degrees, x m) at the case's air
  // density, for the weight window's importance; empty: importance shells.
  std::function<double(double, double, double)> beamResponse;
};

struct MonteCarloRow {
  double dose = 0;      // collided and secondary photons, per source photon
  double relError = 0;  // relative standard error of dose
  double vov = 0;       // relative variance of the variance
  bool converged = false;
  std::array<double, kOriginCount> byOrigin{};
  std::array<double, kOriginCount> byOriginRelError{};
  double uncollided = 0;  // the direct (uncollided) dose, by quadrature; not in dose
};

struct MonteCarloResult {
  std::vector<MonteCarloRow> rows;
  std::size_t histories = 0;
  double seconds = 0;
  double shellWidth = 0;      // cm, of the importance shells used (0: none)
  bool weightWindow = false;  // the line-beam weight window was used
  // The track-length estimate of the dose averaged over the validation shell.
  double trackLengthDose = 0, trackLengthRelError = 0;
};

// Convergence as the rows report it: relative error at most 10 % and the
// variance of the variance below 0.1.
inline constexpr double kConvergedRelError = 0.10;
inline constexpr double kConvergedVov = 0.10;

MonteCarloResult RunMonteCarlo(const MonteCarloTables& tables, const MonteCarloProblem& problem,
                               const MonteCarloOptions& options);

}  // namespace talmero::montecarlo
