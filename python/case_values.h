// A case as a binding gives it: plain numbers and codes in the order of the
// problem data file's records, turned into the classic case and geometry
// records with the program's refusal of the first value it cannot use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/case_data.h"
#include "core/case_result.h"

namespace talmero {

struct CaseValues {
  std::string title;
  std::int32_t geometryCode = 0;  // 1 silo, 2 wall, 3 building
  // The geometry record: Hs, Hd, R, Xd (silo); Hs, Hd, R, Zd, Xd (wall);
  // Hs, Hd, X1, X2, Y1, Y2, Yd, Xd (building).
  std::vector<double> geometry;
  double airDensity = 0;
  std::int32_t intermediateDistances = 0;
  std::int32_t shieldCode = 0;  // 0 none, 1 water, 2 concrete, 3 iron, 4 lead
  double shieldThickness = 0;
  std::int32_t gaussOrder = 0;
  std::vector<double> emid;
  std::vector<double> frequency;
};

struct ClassicCase {
  CaseData caseData;
  CaseGeometry geometry;
};

// The number of values of the geometry record of a geometry code (0 for a
// code that is no geometry).
[[nodiscard]] std::size_t GeometryValueCount(std::int32_t geometryCode);

// The classic records of the values. The case record's values are refused as
// the problem data file refuses them, in its order (geometry type, air
// density, intermediate distances, shield material, shield thickness, Gauss
// order, number of groups), with its account of the value; a shield's
// thickness is 0 without a shield, as the file takes it. Throws CaseRefused;
// the engine's checks of the case (ValidateCase) refuse the rest.
[[nodiscard]] ClassicCase ClassicCaseOf(const CaseValues& values);

}  // namespace talmero
