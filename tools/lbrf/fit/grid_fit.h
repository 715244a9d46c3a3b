// Fits every grid point (energy, beam angle) of a coefficient set to the
// simulated response, and measures how well the fitted form, with its
// coefficients rounded as the file writes them, follows the Monte Carlo values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/fit_range.h"
#include "tools/lbrf/fit/least_squares.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {

// Quality limits of one grid point over its fit range.
inline constexpr double kFitRmsLimit = 0.05;
inline constexpr double kFitLargestDeviationLimit = 0.15;
// Fewer qualifying distances than this and the grid point is fitted on every
// positive value of its range instead (and reported as failing).
inline constexpr std::size_t kFitMinimumPoints = 5;
// Distance, in mean free paths, that the precise values of a grid point should
// reach for the fitted form not to be an extrapolation where skyshine needs it;
// reported alongside the quality limits, not one of them.
inline constexpr double kFitWantedReach = 3.0;
// Where the values used end before the range does, c is held at most at this
// many times mu(E0), the attenuation coefficient of the source photons: far out
// the scattered response falls about as fast as the photons that feed it, and
// an extrapolated steeper fall loses orders of magnitude at kilometres. Not
// exactly 1: nearer the source the response of degraded photons falls faster.
// On the adjoint response table, precise out to min(3000 m, 20 mean free
// paths) except at 130-170 degrees from 1 to 10 MeV beyond 1.5-2.5 km, the
// bound holds c at 5 grid points and changes no dose of the dose check; 1.5
// raised the largest deviation of the 10-degree cone at 3 MeV from 71% to
// 216%, 1 every cone's by factors 1.4 to 7. `talmero-lbrf fit --c-bound` sets
// another factor.
inline constexpr double kFitUpperBoundOfC = 2.0;
// Where the values used reach less than this many mean free paths they cannot
// fix the attenuation term, and c is held at least at 1 / LongestMeanFreePathUpTo(E):
// far out the scattered response falls at least that fast.
inline constexpr double kFitBoundedReach = 1.0;
// Beyond the reach the fitted form is compared, for the record, with the
// values of the range whose relative error is below this.
inline constexpr double kFitFarFieldError = 0.10;

// The objective of the fit: the largest |deviation| of ln R (minimax), or
// least squares with sigma^2 = s^2 + 5%^2 (s the relative error of R).
enum class FitObjective { kMinimax, kLeastSquares };

[[nodiscard]] const char* FitObjectiveName(FitObjective objective);

// How every grid point is fitted: the objective, and the upper bound of c, in
// units of mu(E0), where the precise values end before the range does.
struct FitMethod {
  FitObjective objective = FitObjective::kMinimax;
  double cBoundFactor = kFitUpperBoundOfC;
};

struct GridPointFit {
  int set = 0;
  double energy = 0.0;          // MeV, grid value
  double angle = 0.0;           // degrees, grid value
  FitRange range;               // the documented range for the energy
  double firstDistance = 0.0;   // m, smallest distance used
  double lastDistance = 0.0;    // m, largest distance used
  double wantedDistance = 0.0;  // m, largest table distance within the range and kFitWantedReach
  std::size_t pointCount = 0;
  ThreeParameterFit coefficients;   // as written to the file
  double rms = 0.0;                 // RMS of R_fit / R_MC - 1 over the points used
  double largestDeviation = 0.0;    // largest |R_fit / R_MC - 1| over the points used
  double largestError = 0.0;        // largest relative Monte Carlo error of the points used
  std::size_t nearFieldCount = 0;   // precise values from 1 m up to the range
  double nearFieldDeviation = 0.0;  // largest |R_fit / R_MC - 1| over them (an extrapolation)
  double nearFieldRms = 0.0;        // RMS of R_fit / R_MC - 1 over them
  std::size_t farFieldCount = 0;    // values beyond the reach with error below kFitFarFieldError
  double farFieldDeviation = 0.0;   // largest |R_fit / R_MC - 1| over them (an extrapolation)
  bool meetsQuality = false;
  bool tooFewPreciseValues = false;  // fitted on every value of the range instead
  bool endsEarly = false;            // the values used end before the range: c bounded above
  double cUpperBound = 0.0;          // 1/m, the bound when it applies
  std::string reason;                // why not, when it does not
};

struct SetFit {
  std::vector<GridPointFit> points;  // energy-major, in grid order
  // Non-empty when the table lacks a grid energy or angle, or has grid points
  // with no usable value (named).
  std::string error;
};

// R_fit / (kappa E) evaluated as the program does at a grid point:
// x^b exp(a - c x).
[[nodiscard]] double FittedShape(const ThreeParameterFit& fit, double x);

[[nodiscard]] GridPointFit FitGridPoint(const ResponseTable& table, std::size_t e, std::size_t a,
                                        int set, double E, double phi,
                                        const FitMethod& method = {});

[[nodiscard]] SetFit FitCoefficientSet(const ResponseTable& table, const CoefficientSet& set,
                                       const FitMethod& method = {});

}  // namespace talmero::lbrf
