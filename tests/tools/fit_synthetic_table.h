// Synthetic response tables for the fit tests: values made from the
// three-parameter form itself, on every grid energy and angle of both
// coefficient sets, so that a correct fit must give the coefficients back.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/fit_range.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf::testing {

// Smooth made-up coefficients: c near the inverse mean free path, b and a
// varying gently with angle.
struct SyntheticCoefficients {
  double a, b, c;
};

inline SyntheticCoefficients SyntheticAt(double E, double phi) {
  return {2.0 - 0.01 * phi + 0.1 * std::log(E), -1.0 + 0.3 * std::cos(phi * 0.0174533),
          0.8 / AirMeanFreePath(E)};
}

// The union of both sets' energies and angles, ascending.
inline std::vector<double> UnionOf(const std::vector<double>& first,
                                   const std::vector<double>& second) {
  std::vector<double> all = first;
  for (double v : second) {
    if (FindGridValue(all, v) < 0) {
      all.push_back(v);
    }
  }
  std::sort(all.begin(), all.end());
  return all;
}

// Log-spaced distances from 1 m to 3000 m; the relative error of every value
// is `error`.
inline ResponseTable MakeSyntheticTable(double error = 0.005, int distanceCount = 50) {
  const std::vector<CoefficientSet> sets = CoefficientSets();
  ResponseTable table;
  table.energies = UnionOf(sets[0].energies, sets[1].energies);
  table.angles = UnionOf(sets[0].angles, sets[1].angles);
  for (int k = 0; k < distanceCount; ++k) {
    table.distances.push_back(std::pow(3000.0, k / static_cast<double>(distanceCount - 1)));
  }
  const std::size_t count = table.energies.size() * table.angles.size() * table.distances.size();
  table.value.assign(count, 0.0);
  table.relativeError.assign(count, error);
  table.singleScattered.assign(count, 0.0);
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    for (std::size_t a = 0; a < table.angles.size(); ++a) {
      const SyntheticCoefficients k = SyntheticAt(table.energies[e], table.angles[a]);
      for (std::size_t x = 0; x < table.distances.size(); ++x) {
        const double d = table.distances[x];
        table.value[table.Index(e, a, x)] =
            LbrfKappa() * table.energies[e] * std::pow(d, k.b) * std::exp(k.a - k.c * d);
      }
    }
  }
  table.provenance = "synthetic table made from the three-parameter form";
  return table;
}

}  // namespace talmero::lbrf::testing
