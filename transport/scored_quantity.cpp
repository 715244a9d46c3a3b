// The scored quantity of the transport (see the header).
#include "transport/scored_quantity.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "transport/response/fluence_response.h"

namespace talmero::lbrf {

// Keeps two tables of AirData in step: doseFactor, which weights the fluence, and
// maxDoseScattered, its bound after one scattering. ScoreQuantity replaces the first and
// RestrictToEnergyWindow zeroes part of it; each then rebuilds the second through this scan. A
// window therefore has to be applied after the quantity is chosen.
std::vector<double> LargestAfterOneScattering(const AirData& air,
                                              const std::vector<double>& table) {
  const std::size_t n = static_cast<std::size_t>(air.count);
  std::vector<double> bound(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double lnE = air.lnEmin + static_cast<double>(i) * air.dlnE;
    // At E equal to the electron mass the divisor is 3, so the scan starts at lnE - ln 3.
    const double lnLowest = lnE - std::log(1.0 + 2.0 * std::exp(lnE) / kElectronMass);
    // Rounding down includes the node below the lowest energy, so values interpolated there are
    // bounded too; energies under the grid start at node 0.
    const long lowest =
        std::max(0L, static_cast<long>(std::floor((lnLowest - air.lnEmin) / air.dlnE)));
    double largest = 0;
    for (long j = lowest; j <= static_cast<long>(i); ++j) {
      largest = std::max(largest, table[static_cast<std::size_t>(j)]);
    }
    bound[i] = largest;
  }
  return bound;
}

bool ScoreQuantity(DoseQuantity quantity, const std::string& conversionFolder, AirData& air,
                   std::string& error) {
  if (quantity == DoseQuantity::kAirDose) {
    return true;
  }
  try {
    air.doseFactor =
        FluenceResponse::FromConversionTables(quantity, conversionFolder).OnFineGrid(air);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  air.maxDoseScattered = LargestAfterOneScattering(air, air.doseFactor);
  return true;
}

void RestrictToEnergyWindow(AirData& air, double low, double high) {
  for (std::size_t i = 0; i < air.doseFactor.size(); ++i) {
    const double E = std::exp(air.lnEmin + static_cast<double>(i) * air.dlnE);
    // Zeroed nodes are not restored, so a second window on the same air keeps only the overlap.
    if (E < low || E >= high) {
      air.doseFactor[i] = 0.0;
    }
  }
  air.maxDoseScattered = LargestAfterOneScattering(air, air.doseFactor);
}

}  // namespace talmero::lbrf
