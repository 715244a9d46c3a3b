// The case record: everything about one case except its geometry. One record
// lives for the whole run; each case overwrites the fields its input names,
// so a null value or a slash keeps the previous case's value.
#pragma once

#include <cstdint>
#include <string>

#include "core/entry_mode.h"
#include "core/geometry_kind.h"
#include "core/shield_material.h"
#include "core/spectrum.h"

namespace talmero {

struct CaseData {
  std::string title = std::string(80, ' ');
  std::int32_t geometry = 0;
  double airDensity = 0;
  std::int32_t rowCount = 0;
  std::int32_t shieldMaterial = 0;
  double shieldThickness = 0;
  std::string shieldLabel = std::string(9, ' ');
  std::int32_t gaussOrder = 0;
  Spectrum spectrum;
  double slabOpticalThickness = 0;  // mean free paths along the slab normal at the current group energy
};

}  // namespace talmero
