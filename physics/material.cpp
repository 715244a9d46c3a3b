// Log-log interpolation in energy of the mass attenuation coefficients. The
// scan stops at the first tabulated energy not below E, so a duplicated edge
// energy never forms an interval of zero width: below an edge E interpolates
// towards the below-edge value, above it from the above-edge value.
#include "physics/material.h"

#include <cmath>

#include "physics/attenuation_table.h"

namespace talmero {

double InterpolateMaterial(double E, std::int32_t m) {
  const AttenuationColumn& column = kAttenuationTable[m - 1];
  const std::int32_t n = column.count;
  for (std::int32_t k = 0; k < n; ++k) {
    const double Ek = column.pairs[k].energy;
    if (Ek == E) {
      return column.pairs[k].muRho;
    }
    if (Ek > E) {
      // Below the first energy there is no lower pair: keep the first value.
      if (k == 0) {
        return column.pairs[0].muRho;
      }
      const double lnE0 = std::log(static_cast<double>(column.pairs[k - 1].energy));
      const double lnE1 = std::log(Ek);
      const double lnMu0 = std::log(column.pairs[k - 1].muRho);
      const double lnMu1 = std::log(column.pairs[k].muRho);
      return std::exp(lnMu0 + (std::log(E) - lnE0) * (lnMu1 - lnMu0) / (lnE1 - lnE0));
    }
  }
  // Above the last energy: the entry after the last, which is 0 for the
  // materials with 25 pairs; lead fills all 33, so it keeps its last value.
  if (n < static_cast<std::int32_t>(column.pairs.size())) {
    return column.pairs[n].muRho;
  }
  return column.pairs[n - 1].muRho;
}

}  // namespace talmero
