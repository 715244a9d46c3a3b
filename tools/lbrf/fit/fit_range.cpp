// Mean free paths from the total mass attenuation coefficient of dry air
// (coherent scattering included): NIST XCOM / Hubbell-Seltzer mu/rho up to
// 20 MeV, the XCOM partial cross sections of C, N, O, Ar combined by mass
// fraction above; lengths at 0.0012 g/cm^3, rounded to 0.1 m.
#include "tools/lbrf/fit/fit_range.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace talmero::lbrf {

namespace {

// Supplies the distance range of a fit at a given energy and picks the table distances that take
// part. AirMeanFreePath interpolates the constant table below, FitRangeForEnergy turns the length
// into limits, and the selectors apply those limits to one energy and angle of a response table.
// They return distance indices in table order, and an empty list when nothing qualifies.
struct MeanFreePath {
  double energy;  // MeV
  double length;  // m at 0.0012 g/cm^3
};

// Energies must ascend, as the search in AirMeanFreePath relies on it. Lengths do not: they peak
// at 40 MeV and fall again.
constexpr std::array<MeanFreePath, 19> kAirMeanFreePaths = {{
    {0.02, 10.7},  {0.03, 23.6},  {0.04, 33.5},  {0.06, 44.4},   {0.08, 50.1},
    {0.1, 54.1},   {0.2, 67.6},   {0.4, 87.3},   {0.7, 110.9},   {1.0, 131.1},
    {2.0, 187.4},  {4.0, 270.7},  {7.0, 353.4},  {10.0, 407.6},  {15.0, 460.4},
    {20.0, 488.6}, {40.0, 517.4}, {70.0, 508.1}, {100.0, 495.0},
}};

bool InRange(double x, const FitRange& range) {
  // Distances are compared with a small tolerance: the table's grid is
  // log-spaced text and may print 1 m as 0.99999999.
  return x >= range.lower * (1.0 - 1.0e-9) && x <= range.upper * (1.0 + 1.0e-9);
}

bool UsableValue(double value) {
  return std::isfinite(value) && value > 0.0;
}

}  // namespace

double AirMeanFreePath(double E) {
  const auto& t = kAirMeanFreePaths;
  if (E <= t.front().energy) {
    return t.front().length;
  }
  if (E >= t.back().energy) {
    return t.back().length;
  }
  // Ends with t[k - 1].energy < E <= t[k].energy; the two early returns guarantee that such a k
  // exists.
  std::size_t k = 1;
  while (t[k].energy < E) {
    ++k;
  }
  // Linear in ln length over ln E. For 3 MeV, between 2 and 4, f is about 0.585 and the length
  // about 232 m.
  const double f = std::log(E / t[k - 1].energy) / std::log(t[k].energy / t[k - 1].energy);
  return std::exp(std::log(t[k - 1].length) + f * std::log(t[k].length / t[k - 1].length));
}

double LongestMeanFreePathUpTo(double E) {
  // Starting from E itself covers energies between entries; the loop matters past the peak, where
  // 100 MeV gives 517.4 m rather than 495.0.
  double longest = AirMeanFreePath(E);
  for (const MeanFreePath& m : kAirMeanFreePaths) {
    if (m.energy <= E) {
      longest = std::max(longest, m.length);
    }
  }
  return longest;
}

FitRange FitRangeForEnergy(double E) {
  // At 1 MeV 20 mean free paths give 2622 m; at 2 MeV they give 3748 m and the 3000 m cap applies.
  return {kFitLowerDistance, std::min(kFitLargestDistance, kFitMeanFreePaths * AirMeanFreePath(E))};
}

std::vector<std::size_t> SelectNearFieldDistances(const ResponseTable& table, std::size_t e,
                                                  std::size_t a, const FitRange& range) {
  std::vector<std::size_t> chosen;
  for (std::size_t x = 0; x < table.distances.size(); ++x) {
    const std::size_t k = table.Index(e, a, x);
    const double d = table.distances[x];
    // The upper test is the exact complement of InRange's lower one, so no distance is chosen both
    // here and by SelectFitDistances.
    if (d >= kNearFieldDistance * (1.0 - 1.0e-9) && d < range.lower * (1.0 - 1.0e-9) &&
        UsableValue(table.value[k]) && table.relativeError[k] < kFitLargestRelativeError) {
      chosen.push_back(x);
    }
  }
  return chosen;
}

double LastTableDistanceInRange(const ResponseTable& table, const FitRange& range) {
  // Stays 0 when no distance is in range; response values are not looked at.
  double last = 0.0;
  for (double x : table.distances) {
    if (InRange(x, range)) {
      last = std::max(last, x);
    }
  }
  return last;
}

std::vector<std::size_t> SelectFitDistances(const ResponseTable& table, std::size_t e,
                                            std::size_t a, const FitRange& range) {
  std::vector<std::size_t> chosen;
  for (std::size_t x = 0; x < table.distances.size(); ++x) {
    const std::size_t k = table.Index(e, a, x);
    if (InRange(table.distances[x], range) && UsableValue(table.value[k]) &&
        table.relativeError[k] < kFitLargestRelativeError) {
      chosen.push_back(x);
    }
  }
  return chosen;
}

std::vector<std::size_t> PositiveDistancesInRange(const ResponseTable& table, std::size_t e,
                                                  std::size_t a, const FitRange& range) {
  std::vector<std::size_t> chosen;
  for (std::size_t x = 0; x < table.distances.size(); ++x) {
    // Leaves out the error limit, so the result contains everything SelectFitDistances would
    // choose, plus the noisy points.
    if (InRange(table.distances[x], range) && UsableValue(table.value[table.Index(e, a, x)])) {
      chosen.push_back(x);
    }
  }
  return chosen;
}

}  // namespace talmero::lbrf
