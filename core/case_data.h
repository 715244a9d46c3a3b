// The case record: everything about one case except its geometry. One record
// lives for the whole run; each case overwrites the fields its input names,
// so a null value or a slash keeps the previous case's value.
#pragma once

#include <cstdint>
#include <string>

namespace talmero {

enum GeometryKind : std::int32_t { kSilo = 1, kWall = 2, kBuilding = 3 };
enum ShieldMaterial : std::int32_t { kNoShield = 0, kWater = 1, kConcrete = 2, kIron = 3, kLead = 4 };
enum EntryMode : std::int32_t { kKeyboard = 1, kDataFile = 2 };

// emid[k] and frequency[k] hold group k+1; groups 1..groupCount are used.
struct Spectrum {
  std::int32_t groupCount = 0;
  double emid[100] = {};
  double frequency[100] = {};
};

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
