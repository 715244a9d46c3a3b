// The building case: the building geometry from the keyboard or the problem
// data file, its checks, the report header and spectrum, and the dose table,
// one row per detector distance, each the spectrum-weighted sum of the
// building group doses.
#include "geometry/building/building_case.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "geometry/building/building_row_dose.h"
#include "geometry/building/building_walls.h"
#include "geometry/case_steps.h"
#include "geometry/direction_nodes.h"
#include "geometry/normal_distance_row.h"
#include "geometry/quantity_report.h"
#include "text/console.h"
#include "text/layout.h"
#include "text/report_pair.h"

namespace talmero {
namespace {

[[nodiscard]] bool IsValidBuilding(const BuildingGeometry& g) {
  return g.Hs > 0 && g.Xd > 0 && g.X1 > 0 && g.X2 > 0 && g.Y1 > 0 && g.Y2 > 0 && g.Yd > -g.Y2 &&
         g.Yd < g.Y1;
}

const Layout& BuildingGeometryErrorBlock() {
  static const Layout kError = ParseLayout(R"~((/, " **** Error in geometry input data:", /, )~"
                                           R"~("      It is required that  (1) Hs > 0", /, )~"
                                           R"~("                           (2) Xd > 0", /, )~"
                                           R"~("                           (3) X1,X2 > 0", /, )~"
                                           R"~("                           (4) Y1,Y2 > 0", /, )~"
                                           R"~("                           (5) -Y2 < Yd < Y1"))~");
  return kError;
}

// The geometry as checked: at the keyboard asked again until it is valid; from
// the problem data file read once, the run stopping when it is not.
BuildingGeometry ObtainBuildingGeometry(TextState& text, EntryMode entryMode) {
  BuildingGeometry g;
  const GeometryQuestion questions[] = {
      {"Enter source elevation below top of building (m) Hs ==> ", &g.Hs},
      {"Enter detector elevation below building top (m) Hd ==> ", &g.Hd},
      {"Enter perp. distance from source to rear wall (m) X1 ==> ", &g.X1},
      {"Enter perp. distance from source to front wall (m) X2 ==> ", &g.X2},
      {"Enter perp. distance from source to left wall (m) Y1 ==> ", &g.Y1},
      {"Enter perp. distance from source to right wall (m) Y2 ==> ", &g.Y2},
      {"Enter detector offset from normal to front wall (m) Yd ==> ", &g.Yd},
      {"Enter source-detector dist. along normal to front wall (m) Xd ==> ", &g.Xd},
  };
  ObtainGeometry(text, entryMode, questions, [&g] { return IsValidBuilding(g); },
                 {BuildingGeometryErrorBlock(),
                  "RE-ENTER GEOMETRY DATA FOR RECTANGULAR BUILDING...", "building geometry",
                  "Hs > 0, Xd > 0, X1, X2 > 0, Y1, Y2 > 0 and -Y2 < Yd < Y1"});
  return g;
}

void WriteBuildingHeader(TextState& text, const CaseData& caseData, const BuildingGeometry& g) {
  static const Layout kHeader =
      ParseLayout(R"~((/, /, /, A80, /, )~"
                  R"~("****** TALMERO 2.3: Rectangular Building Geometry", /, )~"
                  R"~("  Air density (g/cm^3)            =", F10.6, /, )~"
                  R"~("  Source elevation (m)            =", F10.2, /, )~"
                  R"~("  Detector elevation (m)          =", F10.2, /, )~"
                  R"~("  Source-rear wall distance (m)   =", F10.2, /, )~"
                  R"~("  Source-front wall distance (m)  =", F10.2, /, )~"
                  R"~("  Source-left wall distance (m)   =", F10.2, /, )~"
                  R"~("  Source-right wall distance (m)  =", F10.2, /, )~"
                  R"~("  Detector offset from normal (m) =", F10.2, /, )~"
                  R"~("  Detector-front wall distance(m) =", F10.2, /, )~"
                  R"~("  Overhead shield material        =  ", A8, /, )~"
                  R"~("  Shield mass thickness (g/cm^2)  =", F10.2, /, )~"
                  R"~("  Gauss quadrature order          =", I10, /, )~"
                  R"~("  3-parm. approx. LBRF used ", /))~");
  WriteReport(text, kHeader,
              {std::string_view(caseData.title), caseData.airDensity, g.Hs, g.Hd, g.X1, g.X2, g.Y1,
               g.Y2, g.Yd, g.Xd, ShieldLabel(caseData.shieldMaterial), caseData.shieldThickness,
               caseData.gaussOrder});
}

void WriteBuildingTableHead(TextState& text, DoseQuantity quantity) {
  static const Layout kHead =
      ParseLayout(R"~((/, 21X, "SKYSHINE DOSES", /, )~"
                  R"~(2X, 53("-"), /, )~"
                  R"~(8X, "X(m)", 6X, "S-D(m)", 5X, "rad/photon", 4X, "R/photon", /, )~"
                  R"~(2X, 53("-")))~");
  static const Layout kQuantityHead =
      ParseLayout(R"~((/, 21X, "SKYSHINE DOSES", /, )~"
                  R"~(2X, 53("-"), /, )~"
                  R"~(8X, "X(m)", 6X, "S-D(m)", 6X, "Sv/photon", /, )~"
                  R"~(2X, 53("-")))~");
  WriteReport(text, quantity == DoseQuantity::kAirDose ? kHead : kQuantityHead);
}

void WriteInsideBuildingWarning(TextState& text) {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Detector inside building at this distance"))~");
  WriteReport(text, kWarning);
}

// The corner azimuths seen from the detector's half-plane, in the order the
// integration reads them: front-left, rear-left, rear-right, front-right, and
// front-right one turn earlier.
std::array<double, 5> CornerAzimuths(const BuildingGeometry& g, double beta) {
  const double pi = std::acos(-1.0);
  return {
      std::atan(g.Y1 / g.X2) - beta,      std::atan(g.X1 / g.Y1) + pi * 0.5 - beta,
      std::atan(g.Y2 / g.X1) + pi - beta, pi * 2 - beta - std::atan(g.Y2 / g.X2),
      -std::atan(g.Y2 / g.X2) - beta,
  };
}

}  // namespace

CaseResult RunBuildingCase(TextState& text, const CaseSetup& setup) {
  const CaseData& caseData = setup.caseData;
  const std::int32_t rowCount = setup.rowCount;
  const GaussRule& rule = setup.rule;
  const LbrfTables& tables = setup.tables;
  const BuildingGeometry g = ObtainBuildingGeometry(text, setup.entryMode);
  CaseResult result;
  result.input = caseData;
  result.geometry = g;

  WriteBuildingHeader(text, caseData, g);
  WriteQuantityLine(text, caseData.quantity);
  WriteSpectrumBlock(text, caseData.spectrum);
  WriteBuildingTableHead(text, caseData.quantity);

  // Each row lays out its nodes for its corners and detector elevation. With
  // the detector on the front-wall normal every row has the same nodes and
  // the slab transmissions of all of them are formed once; otherwise every
  // node forms its own.
  const BuildingWalls walls{g.X1, g.X2, g.Y1, g.Y2, g.Hs};
  const bool sameNodesEveryRow = SameAzimuthEveryRow(g.Yd, g.Xd, rowCount);
  const TransmittedNodes transmitted =
      sameNodesEveryRow ? TransmittedNodes::kEveryNode : TransmittedNodes::kSharedSector;
  CaseTransmission transmission;
  for (std::int32_t J = 1; J <= rowCount; ++J) {
    // The rows run out from the source itself: Xd is the detector's distance
    // from the source along the front-wall normal at the last row.
    const double X = g.Xd / rowCount * J;
    const double beta = std::atan(g.Yd / X);
    const BuildingAzimuths azimuths{CornerAzimuths(g, beta), beta};
    const double dz = g.Hs - g.Hd;
    const double alpha = std::atan(dz / std::sqrt(X * X + g.Yd * g.Yd));
    const double distance = std::sqrt(dz * dz + X * X + g.Yd * g.Yd);
    DoseRow& computed = result.rows.emplace_back();
    if (X < g.X2) {
      WriteInsideBuildingWarning(text);
      computed.warnings.push_back(RowWarning::kDetectorInsideBuilding);
    }
    WriteSharedRowWarnings(text, dz / X >= g.Hs / g.X2, distance, caseData.airDensity, computed);
    DirectionNodes nodes = MakeBuildingNodes(rule, rule.order, walls, azimuths);
    PlaceNodeAngles(alpha, nodes);
    if (J == 1) {
      transmission = MakeCaseTransmission(caseData, nodes, transmitted);
    }
    const double dose =
        SpectrumWeightedDose(caseData, distance, [&](std::int32_t K, const GroupAtRow& group) {
          return BuildingDoseOverNodes(tables, nodes, transmission[static_cast<std::size_t>(K)],
                                       group);
        });
    WriteNormalDistanceRow(text, caseData, X, distance, dose, computed);
  }
  WriteNormalDistanceClosingRule(text);
  return result;
}

}  // namespace talmero
