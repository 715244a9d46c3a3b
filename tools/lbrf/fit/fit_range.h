// The range of distances over which each energy's response is fitted: from
// 2 m out to a number of mean free paths of the source photons (at most
// 3000 m), where the response matters for skyshine, and within it only the
// Monte Carlo values whose relative error is below 2%. From 0.06 to 1 MeV the
// range ends at 3 mean free paths: there multiple Compton scattering builds the
// response up so strongly with distance that the three-parameter form cannot
// follow it both near the source and far out.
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
// Upper end in mean free paths of E: the short band from kFitShortRangeFrom to
// kFitShortRangeTo MeV, the long one elsewhere.
inline constexpr double kFitMeanFreePaths = 15.0;
inline constexpr double kFitShortMeanFreePaths = 3.0;
inline constexpr double kFitShortRangeFrom = 0.05;  // MeV, between the 0.04 and 0.06 grid energies
inline constexpr double kFitShortRangeTo = 1.5;     // MeV, between the 1 and 2 grid energies
inline constexpr double kFitLargestRelativeError = 0.02;

// The upper end of the range in mean free paths for energy E.
[[nodiscard]] double FitRangeMeanFreePaths(double E);

// Mean free path (m) of photons of energy E (MeV) in air at 0.0012 g/cm^3,
// log-log interpolated in the table of the grid energies.
[[nodiscard]] double AirMeanFreePath(double E);

// The documented distance range for energy E.
[[nodiscard]] FitRange FitRangeForEnergy(double E);

// Distance indices of table energy e and angle a that the fit uses: inside the
// range, a positive finite value, relative error below kFitLargestRelativeError.
[[nodiscard]] std::vector<std::size_t> SelectFitDistances(const ResponseTable& table, std::size_t e,
                                                          std::size_t a, const FitRange& range);

// The fallback when too few values qualify: every positive finite value inside
// the range, whatever its error (such a grid point is reported as failing).
[[nodiscard]] std::vector<std::size_t> PositiveDistancesInRange(const ResponseTable& table,
                                                                std::size_t e, std::size_t a,
                                                                const FitRange& range);

}  // namespace talmero::lbrf
