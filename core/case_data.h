// The case record: everything the user gave for one case except its geometry.
// One record lives for the whole run; each case overwrites the fields its input
// names, so a null value or a slash keeps the previous case's value.
#pragma once

#include <cstdint>
#include <string>

#include "core/energy_groups.h"
#include "core/geometry_kind.h"
#include "core/shield_material.h"

namespace talmero {

struct CaseData {
  std::string title = std::string(80, ' ');
  GeometryKind geometry = GeometryKind::kBuilding;  // code 0 before the first case
  double airDensity = 0;                            // g/cm^3
  // The dose table has one row more: the intermediate distances and Xd itself.
  std::int32_t intermediateDistances = 0;
  ShieldMaterial shieldMaterial = ShieldMaterial::kNone;
  double shieldThickness = 0;  // g/cm^2; 0 without a shield
  std::int32_t gaussOrder = 0;
  Spectrum spectrum;
};

}  // namespace talmero
