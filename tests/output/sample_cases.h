// Two computed cases as the case loop hands them over: a silo case whose
// first row carries a warning and whose title needs quoting in CSV, and a
// shielded wall case (with X, without R m^2/sr).
#pragma once

#include <string>
#include <vector>

#include "core/case_result.h"

namespace talmero::testing {

// Fills the title with blanks to 80 characters: "Wall under lead" has 15 and gets 65. The title
// must not be longer than 80, because the unsigned difference would wrap to a huge count and
// std::string would throw.
inline std::string PaddedTitle(const std::string& title) {
  return title + std::string(80 - title.size(), ' ');
}

inline std::vector<CaseResult> SampleCases() {
  CaseResult silo;
  silo.caseNumber = 1;
  silo.input.title = PaddedTitle("Silo, \"open\" top");
  silo.input.geometry = GeometryKind::kSilo;
  silo.input.airDensity = 0.0012;
  silo.input.intermediateDistances = 1;
  silo.input.gaussOrder = 8;
  // The count must agree with the entries filled below; the JSON test expects exactly these two
  // groups.
  silo.input.spectrum.groupCount = 2;
  silo.input.spectrum.emid[0] = 0.5;
  silo.input.spectrum.frequency[0] = 0.4;
  silo.input.spectrum.emid[1] = 1.25;
  silo.input.spectrum.frequency[1] = 0.6;
  silo.geometry = SiloGeometry{2, -4, 8, 40};
  silo.collimationSolidAngle = 4.759344;
  // Values go in by position, starting with the optional x, which the silo lacks. The third is air
  // density times distance in cm: 0.0012 * 2000 = 2.4.
  silo.rows.push_back({std::nullopt,
                       20,
                       2.4,
                       3.3333333333333334e-19,
                       3.8166666666666666e-19,
                       1.5266666666666667e-16,
                       {RowWarning::kDetectorSeesSource}});
  silo.rows.push_back({std::nullopt, 40, 4.8, 1.5857e-19, 1.8156265e-19, 6.2410e-17, {}});

  CaseResult wall;
  wall.caseNumber = 2;
  wall.input.title = PaddedTitle("Wall under lead");
  wall.input.geometry = GeometryKind::kWall;
  wall.input.airDensity = 0.0012;
  wall.input.intermediateDistances = 0;
  wall.input.shieldMaterial = ShieldMaterial::kLead;
  wall.input.shieldThickness = 10;
  wall.input.gaussOrder = 16;
  wall.input.spectrum.groupCount = 1;
  wall.input.spectrum.emid[0] = 1.25;
  wall.input.spectrum.frequency[0] = 1;
  wall.geometry = WallGeometry{1, -1, 3, 2, 100};
  // The reverse of the silo rows: x is present and the last dose is not, so the two cases cover
  // both states of each optional. The JSON test also compares the order of the warnings.
  wall.rows.push_back({100.5,
                       100.52,
                       12.06,
                       2e-21,
                       2.29e-21,
                       std::nullopt,
                       {RowWarning::kDetectorOnSourceSide, RowWarning::kDetectorSeesSource}});
  return {silo, wall};
}

}  // namespace talmero::testing
