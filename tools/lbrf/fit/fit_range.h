// The distances over which each energy's response is fitted: the distances
// users compute, from 10 m out to 20 mean free paths of the source photons (at
// most 3000 m). Within the range only the values whose relative error is below
// 5% are used; where they end before the range does, the fitted form is an
// extrapolation there and its attenuation term is bounded. The first metres
// (1 to 10 m) are reported separately, as an extrapolation of the fit.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {

struct FitRange {
  double lower = 0.0;  // m
  double upper = 0.0;  // m
};

inline constexpr double kFitLowerDistance = 10.0;      // m
inline constexpr double kFitLargestDistance = 3000.0;  // m
inline constexpr double kFitMeanFreePaths = 20.0;      // upper end, in mean free paths of E
inline constexpr double kFitLargestRelativeError = 0.05;
// The near field reported apart from the fit: from this distance up to the range.
inline constexpr double kNearFieldDistance = 1.0;  // m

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

// Distance indices from kNearFieldDistance up to (not including) the range,
// with the same precision rule: the near field the fitted form extrapolates to.
[[nodiscard]] std::vector<std::size_t> SelectNearFieldDistances(const ResponseTable& table,
                                                                std::size_t e, std::size_t a,
                                                                const FitRange& range);

// The largest table distance inside the range (0 when none is).
[[nodiscard]] double LastTableDistanceInRange(const ResponseTable& table, const FitRange& range);

// The fallback when too few values qualify: every positive finite value inside
// the range, whatever its error (such a grid point is reported as failing).
[[nodiscard]] std::vector<std::size_t> PositiveDistancesInRange(const ResponseTable& table,
                                                                std::size_t e, std::size_t a,
                                                                const FitRange& range);

}  // namespace talmero::lbrf
