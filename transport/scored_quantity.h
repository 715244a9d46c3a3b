// The dose quantity the transport scores. Every score of the transport (the
// once-scattered quadrature, the next-event estimates, the secondaries) is the
// photon fluence at a detector times AirData::doseFactor at the photon's
// energy; putting another fluence-to-quantity response function in its place
// scores that quantity from the same histories.
#pragma once

#include <string>
#include <vector>

#include "transport/air_data.h"
#include "transport/response/dose_quantity.h"

namespace talmero::lbrf {

// Largest value of `table` over the energies a photon of each node's energy
// can have after one incoherent scattering (E / (1 + 2 E / m c^2) to E), from
// the nodes that bracket them: the bound of the next-event score.
[[nodiscard]] std::vector<double> LargestAfterOneScattering(const AirData& air,
                                                            const std::vector<double>& table);

// Makes the transport score `quantity`: for air dose nothing changes; for the
// others the response function of the ICRP tables in `conversionFolder`
// replaces the dose factor (and its scattering bound). False, with `error`
// naming the table, when a table cannot be read.
[[nodiscard]] bool ScoreQuantity(DoseQuantity quantity, const std::string& conversionFolder,
                                 AirData& air, std::string& error);

// Restricts the score to photons arriving with energy in [low, high) MeV: the
// scored response function is kept at the fine-grid nodes in that window and
// set to 0 at the others. Adjacent windows share their boundary node's
// interval, so that runs over windows that tile the energy range sum to the
// whole response (one bin of the spectrum at the detector each).
void RestrictToEnergyWindow(AirData& air, double low, double high);

}  // namespace talmero::lbrf
