// What one computed case hands to the writers of machine-readable tables and
// plots: the geometry values the user gave and every dose-table row at full
// double precision (the report prints the same values rounded), with the
// warnings printed before the row.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "core/case_data.h"

namespace talmero {

// The warning lines a dose-table row can carry, in the order the report
// prints them before the row.
enum class RowWarning {
  kDetectorInsideSilo,
  kDetectorOnSourceSide,
  kDetectorInsideBuilding,
  kDetectorSeesSource,
};

struct DoseRow {
  std::optional<double> x;  // X(m): distance along the wall's normal (wall, building)
  double distance = 0;      // S-D(m): source-detector distance
  double massDistance = 0;  // g/cm^2 of air between source and detector
  double doseRad = 0;       // rad per source photon
  double exposureR = 0;     // R per source photon
  std::optional<double> exposureRm2PerSr;  // R m^2/sr, where the report has it (silo)
  std::vector<RowWarning> warnings;
};

// The geometry record of a case, in metres, named like its questions.
struct SiloGeometry {
  double Hs = 0, Hd = 0, R = 0, Xd = 0;
};
struct WallGeometry {
  double Hs = 0, Hd = 0, R = 0, Zd = 0, Xd = 0;
};
struct BuildingGeometry {
  double Hs = 0, Hd = 0, X1 = 0, X2 = 0, Y1 = 0, Y2 = 0, Yd = 0, Xd = 0;
};
using CaseGeometry = std::variant<SiloGeometry, WallGeometry, BuildingGeometry>;

struct CaseResult {
  int caseNumber = 0;  // 1 for the first case of the run
  CaseData input;      // the case record as the user gave it
  CaseGeometry geometry;
  std::optional<double> collimationSolidAngle;  // sr, where the report has it (silo)
  std::vector<DoseRow> rows;
};

}  // namespace talmero
