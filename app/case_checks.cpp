// Limits of the case values and the shielded-source energy check. The limits
// are those of the built-in data (the 99 groups of the spectrum arrays, the
// four Gauss-Legendre rules, the four shield materials, the energy range of
// the line-beam coefficients and the 10 MeV end of the shield data) and those
// that keep every printed value finite.
#include "app/case_checks.h"

#include <cstdio>

#include "core/shield_material.h"

namespace talmero {

std::string RefusalMessage(const ValueLimit& limit) {
  return std::string(limit.name) + " must be " + std::string(limit.allowed) + ".";
}

std::string RefusalReason(const ValueLimit& limit, std::string_view value) {
  return std::string(limit.name) + " " + std::string(value) + " is refused; it must be " +
         std::string(limit.allowed);
}

std::string ShownValue(std::int32_t value) {
  return std::to_string(value);
}

std::string ShownValue(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

bool GeometryTypeAllowed(std::int32_t geometry) {
  return geometry >= 1 && geometry <= 3;
}

bool GroupCountAllowed(std::int32_t groupCount) {
  return groupCount >= 0 && groupCount <= 99;
}

bool GaussOrderAllowed(std::int32_t gaussOrder) {
  return gaussOrder == 4 || gaussOrder == 8 || gaussOrder == 16 || gaussOrder == 32;
}

bool ShieldCodeAllowed(std::int32_t shieldCode) {
  return IsShieldMaterialCode(shieldCode);
}

// subtle: a NaN compares false here and below, so it is refused too.
bool ShieldThicknessAllowed(double shieldThickness) {
  return shieldThickness >= 0.0 && shieldThickness <= 1e5;
}

bool AirDensityAllowed(double airDensity) {
  return airDensity >= 1e-7 && airDensity <= 0.01;
}

bool DistanceCountAllowed(std::int32_t intermediateDistances) {
  return intermediateDistances >= 0 && intermediateDistances <= 10000;
}

bool EmidAllowed(double emid) {
  return emid >= 0.02 && emid <= 100.0;
}

bool FrequencyAllowed(double frequency) {
  return frequency >= 0.0 && frequency <= 1e20;
}

std::optional<std::int32_t> ShieldedGroupAboveTenMeV(const Spectrum& spectrum,
                                                     ShieldMaterial material) {
  if (!IsShielded(material)) {
    return std::nullopt;
  }
  // Every group is compared: an earlier group above 10 MeV would otherwise
  // escape the slab attenuation or read past the end of the lead table.
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    if (spectrum.emid[k] > 10.0) {
      return k + 1;
    }
  }
  return std::nullopt;
}

}  // namespace talmero
