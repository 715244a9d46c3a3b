// The values of a case that the dose computation can use, shared by the
// keyboard dialogue (which asks again) and the problem data file (which
// stops), and the shielded-source energy check that ends the run.
#pragma once

#include <cstdint>

#include "core/case_data.h"

namespace talmero {

// The spectrum arrays hold 99 groups as the question offers (<100); 0 is a
// case without groups.
[[nodiscard]] bool GroupCountAllowed(std::int32_t groupCount);

// The orders whose Gauss-Legendre rules are built in.
[[nodiscard]] bool GaussOrderAllowed(std::int32_t gaussOrder);

// 0 no shield, 1 water, 2 concrete, 3 iron, 4 lead.
[[nodiscard]] bool ShieldCodeAllowed(std::int32_t shieldCode);

// The air must have a density for the line-beam response to scale with.
[[nodiscard]] bool AirDensityAllowed(double airDensity);

// The energy range of the line-beam response coefficients, .02 to 100 MeV.
[[nodiscard]] bool EmidAllowed(double emid);

// The slab buildup and attenuation data end at 10 MeV: a shielded spectrum
// with any group above 10 MeV throws the orderly stop with the message.
// Exactly 10 MeV passes.
void StopIfShieldedEnergyTooHigh(const CaseData& caseData);

}  // namespace talmero
