// Limits of the case values and the shielded-source energy check. The limits
// are those of the built-in data: the 99 groups of the spectrum arrays, the
// four Gauss-Legendre rules, the four shield materials, the energy range of
// the line-beam coefficients and the 10 MeV end of the shield data.
#include "app/case_checks.h"

#include "text/orderly_stop.h"

namespace talmero {

bool GroupCountAllowed(std::int32_t groupCount) {
  return groupCount >= 0 && groupCount <= 99;
}

bool GaussOrderAllowed(std::int32_t gaussOrder) {
  return gaussOrder == 4 || gaussOrder == 8 || gaussOrder == 16 || gaussOrder == 32;
}

bool ShieldCodeAllowed(std::int32_t shieldCode) {
  return IsShieldMaterialCode(shieldCode);
}

// subtle: a NaN compares false here and in EmidAllowed, so it is refused too.
bool AirDensityAllowed(double airDensity) {
  return airDensity > 0.0;
}

bool EmidAllowed(double emid) {
  return emid >= 0.02 && emid <= 100.0;
}

void StopIfShieldedEnergyTooHigh(const CaseData& caseData) {
  if (!IsShielded(caseData.shieldMaterial)) {
    return;
  }
  // Every group is compared: an earlier group above 10 MeV would otherwise
  // escape the slab attenuation or read past the end of the lead table.
  const Spectrum& spectrum = caseData.spectrum;
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    if (spectrum.emid[k] > 10.0) {
      throw OrderlyStop("Energy must be <= 10 MeV for a shielded source.   Program stopped");
    }
  }
}

}  // namespace talmero
