// The distances over which each energy's response is fitted. The range runs
// from 2 m out to 15 mean free paths of the source photons (at most 3000 m),
// where the response matters for skyshine; within it only the Monte Carlo
// values whose relative error is below 2% are used. The largest such distance,
// the reach, ends the fit, and the fit spans at most a factor 50 in distance
// below it: over a wider span the three-parameter form cannot follow the
// response (from 0.06 to 1 MeV multiple Compton scattering builds it up too
// strongly with distance), and the far distances matter more for skyshine than
// the first metres. Closer values are reported as an extrapolation of the fit.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {

struct FitRange {
  double lower = 0.0;  // m
  double upper = 0.0;  // m
};

inline constexpr double kFitLowerDistance = 2.0;       // m
inline constexpr double kFitLargestDistance = 3000.0;  // m
inline constexpr double kFitMeanFreePaths = 15.0;      // upper end, in mean free paths of E
inline constexpr double kFitLargestRelativeError = 0.02;
inline constexpr double kFitLargestSpan = 50.0;  // largest / smallest distance fitted

// Mean free path (m) of photons of energy E (MeV) in air at 0.0012 g/cm^3,
// log-log interpolated in the table of the grid energies.
[[nodiscard]] double AirMeanFreePath(double E);

// The longest mean free path (m) of photons of energy up to E: every scattered
// or secondary photon has at most the source energy, so far out the response
// falls at least as fast as exp(-x / LongestMeanFreePathUpTo(E)).
[[nodiscard]] double LongestMeanFreePathUpTo(double E);

// The documented distance range for energy E.
[[nodiscard]] FitRange FitRangeForEnergy(double E);

// Distance indices of table energy e and angle a that the fit uses: inside the
// range, a positive finite value, relative error below kFitLargestRelativeError.
[[nodiscard]] std::vector<std::size_t> SelectFitDistances(const ResponseTable& table, std::size_t e,
                                                          std::size_t a, const FitRange& range);

// Splits the chosen distances (ascending) at max(range.lower, reach / span),
// the reach being the largest chosen distance: the ones at and above it are
// fitted, the ones below are returned in `nearField`.
[[nodiscard]] std::vector<std::size_t> LimitFitSpan(const ResponseTable& table,
                                                    const std::vector<std::size_t>& chosen,
                                                    const FitRange& range,
                                                    std::vector<std::size_t>& nearField);

// The fallback when too few values qualify: every positive finite value inside
// the range, whatever its error (such a grid point is reported as failing).
[[nodiscard]] std::vector<std::size_t> PositiveDistancesInRange(const ResponseTable& table,
                                                                std::size_t e, std::size_t a,
                                                                const FitRange& range);

}  // namespace talmero::lbrf
