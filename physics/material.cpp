// Log-log interpolation in energy of the mass attenuation coefficients. The
// scan stops at the first tabulated energy not below E, so a duplicated edge
// energy never forms an interval of zero width: below an edge E interpolates
// towards the below-edge value, above it from the above-edge value.
#include "physics/material.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "physics/attenuation_table.h"

namespace talmero {
namespace {

// The log-log line through two pairs, at E.
double LogLogLine(double E0, double mu0, double E1, double mu1, double E) {
  const double lnE0 = std::log(E0);
  const double lnE1 = std::log(E1);
  const double lnMu0 = std::log(mu0);
  const double lnMu1 = std::log(mu1);
  return std::exp(lnMu0 + (std::log(E) - lnE0) * (lnMu1 - lnMu0) / (lnE1 - lnE0));
}

}  // namespace

double InterpolateMaterial(double E, std::int32_t m) {
  if (m < 1 || m > static_cast<std::int32_t>(kAttenuationTable.size())) {
    throw std::out_of_range("material index " + std::to_string(m) + " outside 1 to 5");
  }
  if (std::isnan(E)) {
    return E;
  }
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
      return LogLogLine(column.pairs[k - 1].energy, column.pairs[k - 1].muRho, Ek,
                        column.pairs[k].muRho, E);
    }
  }
  // Above the last energy: the log-log line of the last interval, up to the
  // end of the buildup data (15 MeV); beyond it the value at 15 MeV. Every
  // material is treated alike, so a shield never stops attenuating there.
  const AttenuationPair& last = column.pairs[n - 1];
  const AttenuationPair& before = column.pairs[n - 2];
  return LogLogLine(before.energy, before.muRho, last.energy, last.muRho,
                    std::min(E, kAttenuationExtrapolationLimit));
}

}  // namespace talmero
