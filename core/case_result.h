// What one computed case hands to the writers of machine-readable tables and
// plots: the geometry values the user gave and every dose-table row at full
// double precision (the report prints the same values rounded), with the
// warnings printed before the row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/case_data.h"
#include "core/monte_carlo_dose.h"
#include "core/run_settings.h"

namespace talmero {

// The warning lines a dose-table row can carry, in the order the report
// prints them before the row.
enum class RowWarning {
  kDetectorInsideSilo,
  kDetectorOnSourceSide,
  kDetectorInsideBuilding,
  kDetectorSeesSource,
  kBeyondResponseRange,  // the scaled distance lies beyond the 3000 m of the response data
  // The converged direction integral (table mode) reached its last rule
  // without two successive rules agreeing to the tolerance.
  kDirectionNotConverged,
};

struct DoseRow {
  std::optional<double> x;  // X(m): distance along the wall's normal (wall, building)
  double distance = 0;      // S-D(m): source-detector distance
  double massDistance = 0;  // g/cm^2 of air between source and detector
  // The run's quantity per source photon, in its unit (QuantityUnit): rad
  // for the air dose, Sv for the others.
  double dosePerPhoton = 0;
  double exposureR = 0;                    // R per source photon (air dose only)
  std::optional<double> exposureRm2PerSr;  // R m^2/sr, where the report has it (silo)
  std::vector<RowWarning> warnings;
  // The Gauss order of the row's direction integral: the case's own in the
  // classic model, the order the tabulated model's integral converged at.
  std::int32_t gaussOrderUsed = 0;
  // The equal panels of each direction dimension that rule was used on: 1
  // for one Gauss rule, more where the converged integral needed a
  // composite rule (gaussOrderUsed x directionPanels nodes per dimension).
  std::int32_t directionPanels = 1;
};

// The geometry record of a case, in metres, named like its questions.
struct SiloGeometry {
  double Hs = 0;  // source depth below the silo top
  double Hd = 0;  // detector depth below the silo top (negative: above the rim)
  double R = 0;   // silo inner radius
  double Xd = 0;  // horizontal source-detector distance of the last row
  friend bool operator==(const SiloGeometry&, const SiloGeometry&) = default;
};
struct WallGeometry {
  double Hs = 0;  // source depth below the wall top
  double Hd = 0;  // detector depth below the wall top (negative: above it)
  double R = 0;   // perpendicular distance of the source from the wall
  double Zd = 0;  // detector offset along the wall
  double Xd = 0;  // detector distance along the normal of the last row
  friend bool operator==(const WallGeometry&, const WallGeometry&) = default;
};
struct BuildingGeometry {
  double Hs = 0;  // source depth below the wall tops
  double Hd = 0;  // detector depth below the wall tops (negative: above them)
  double X1 = 0;  // source to rear wall
  double X2 = 0;  // source to front wall
  double Y1 = 0;  // source to left wall
  double Y2 = 0;  // source to right wall
  double Yd = 0;  // detector offset from the front-wall normal
  double Xd = 0;  // detector distance along the normal of the last row
  friend bool operator==(const BuildingGeometry&, const BuildingGeometry&) = default;
};
using CaseGeometry = std::variant<SiloGeometry, WallGeometry, BuildingGeometry>;

struct CaseResult {
  int caseNumber = 0;    // 1 for the first case of the run
  CaseData input;        // the case record as the user gave it
  RunSettings settings;  // the run's quantity and activity
  CaseGeometry geometry;
  std::optional<double> collimationSolidAngle;  // sr, where the report has it (silo)
  std::vector<DoseRow> rows;
  std::string responseModel;  // the response model's name: "three-parameter", "tabulated"
  // With --monte-carlo: how it was run and its rows (at the index of `rows`).
  std::optional<MonteCarloSummary> monteCarlo;
};

}  // namespace talmero
