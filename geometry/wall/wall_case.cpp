// The wall case: the wall geometry from the keyboard or the problem data file,
// its checks, the report header and spectrum, and the dose table, one row per
// detector distance, each the spectrum-weighted sum of the wall group doses.
#include "geometry/wall/wall_case.h"

#include <cmath>
#include <cstddef>

#include "geometry/case_steps.h"
#include "geometry/direction_nodes.h"
#include "geometry/normal_distance_row.h"
#include "geometry/quantity_report.h"
#include "geometry/wall/wall_row_dose.h"
#include "text/console.h"
#include "text/layout.h"
#include "text/report_pair.h"

namespace talmero {
namespace {

// Runs one wall case from its geometry to the finished dose table. RunWallCase first obtains a
// checked geometry, writes the report's opening blocks, then computes the rows from the nearest
// distance out to Xd, writing each as it is done. A row derives the detector's azimuth, elevation
// and distance, lays out its direction nodes, places their angles and sums the group doses over
// the spectrum. Slab transmissions made in the first row are carried into the later ones, so the
// rows depend on running in order.
[[nodiscard]] bool IsValidWall(const WallGeometry& g) {
  // A NaN in Hs, R or Xd fails its comparison and is refused. Xd > R > 0 also keeps the row
  // distances X positive, which the divisions by X in RunWallCase rely on. Hd and Zd may take
  // either sign.
  return g.Hs > 0 && g.R > 0 && g.Xd > g.R;
}

const Layout& WallGeometryErrorBlock() {
  static const Layout kError = ParseLayout(R"~((/, " **** Error in geometry input data:", /, )~"
                                           R"~("      It is required that  (1) Hs > 0", /, )~"
                                           R"~("                           (2) R  > 0", /, )~"
                                           R"~("                           (3) Xd > R"))~");
  return kError;
}

// The geometry as checked: at the keyboard asked again until it is valid; from
// the problem data file read once, the run stopping when it is not.
WallGeometry ObtainWallGeometry(TextState& text, EntryMode entryMode) {
  WallGeometry g;
  // The questions point into g and the check captures it by reference, so g has to stay in place
  // until ObtainGeometry returns.
  const GeometryQuestion questions[] = {
      {"Enter source elevation below top of wall (m) Hs ==> ", &g.Hs},
      {"Enter detector elevation below top of wall (m) Hd ==> ", &g.Hd},
      {"Enter perpendicular distance of source from wall (m) R ==> ", &g.R},
      {"Enter horizontal detector offset from source-wall normal (m) Zd ==> ", &g.Zd},
      {"Enter horiz. source-detector dist. along source-wall normal (m) Xd ==> ", &g.Xd},
  };
  ObtainGeometry(text, entryMode, questions, [&g] { return IsValidWall(g); },
                 {WallGeometryErrorBlock(), "RE-ENTER GEOMETRY DATA FOR WALL GEOMETRY...",
                  "wall geometry", "Hs > 0, R > 0 and Xd > R"});
  return g;
}

void WriteWallHeader(TextState& text, const CaseData& caseData, const WallGeometry& g) {
  static const Layout kHeader = ParseLayout(R"~((/, /, /, A80, /, )~"
                                            R"~("****** TALMERO 2.3: Wall Geometry", /, )~"
                                            R"~("  Air density (g/cm^3)       =", F10.6, /, )~"
                                            R"~("  Source elevation (m)       =", F10.2, /, )~"
                                            R"~("  Detector elevation (m)     =", F10.2, /, )~"
                                            R"~("  Source-to-wall distance(m) =", F10.2, /, )~"
                                            R"~("  Detector horiz. offset (m) =", F10.2, /, )~"
                                            R"~("  Source-detector dist. (m)  =", F10.1, /, )~"
                                            R"~("  Overhead shield material   =  ", A8, /, )~"
                                            R"~("  Shield thickness (g/cm^2)  =", F10.2, /, )~"
                                            R"~("  Gauss quadrature order     =", I10, /, )~"
                                            R"~("  3-parm. approx. LBRF used ", /))~");
  // The values go to the layout's fields by position, from A80 for the title to I10 for the Gauss
  // order, so a change to either list needs the same change in the other.
  WriteReport(text, kHeader,
              {std::string_view(caseData.title), caseData.airDensity, g.Hs, g.Hd, g.R, g.Zd, g.Xd,
               ShieldLabel(caseData.shieldMaterial), caseData.shieldThickness,
               caseData.gaussOrder});
}

void WriteWallTableHead(TextState& text, DoseQuantity quantity) {
  // Function-local statics: each layout is parsed on the first call and reused by later cases.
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

void WriteSourceSideWarning(TextState& text) {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Detector on source side at this distance"))~");
  WriteReport(text, kWarning);
}

}  // namespace

CaseResult RunWallCase(TextState& text, const CaseSetup& setup) {
  const CaseData& caseData = setup.caseData;
  const std::int32_t rowCount = setup.rowCount;
  const GaussRule& rule = setup.rule;
  const LbrfTables& tables = setup.tables;
  const WallGeometry g = ObtainWallGeometry(text, setup.entryMode);
  CaseResult result;
  result.input = caseData;
  result.geometry = g;

  WriteWallHeader(text, caseData, g);
  WriteQuantityLine(text, caseData.quantity);
  WriteSpectrumBlock(text, caseData.spectrum);
  WriteWallTableHead(text, caseData.quantity);

  // Each row lays out its nodes for its detector azimuth and elevation. The
  // away side's polar nodes, and so their slab transmissions, are the same
  // for every row; with the detector on the wall normal all nodes are.
  const bool sameNodesEveryRow = SameAzimuthEveryRow(g.Zd, g.Xd, rowCount);
  // WallEdge takes R before Hs, the reverse of the dialogue's order; both are doubles, so a swap
  // would compile unnoticed.
  const WallEdge wall{g.R, g.Hs};
  // Off the normal, beta changes with X: for Zd = 50 m it falls from atan(50 / 25) = 1.107 rad to
  // atan(50 / 100) = 0.464 rad, which moves the wall-side nodes and leaves just the away sector to
  // reuse.
  const TransmittedNodes transmitted =
      sameNodesEveryRow ? TransmittedNodes::kEveryNode : TransmittedNodes::kSharedSector;
  CaseTransmission transmission;
  for (std::int32_t J = 1; J <= rowCount; ++J) {
    // Equal steps ending at Xd: Xd = 100 m in 4 rows gives 25, 50, 75 and 100 m.
    const double X = g.Xd / rowCount * J;
    const double beta = std::atan(g.Zd / X);
    const double dz = g.Hs - g.Hd;
    // The elevation is taken over the full horizontal distance, offset included, and is negative
    // when the detector lies below the source (Hd > Hs).
    const double alpha = std::atan(dz / std::sqrt(X * X + g.Zd * g.Zd));
    const double distance = std::sqrt(dz * dz + X * X + g.Zd * g.Zd);
    // The reference stays valid through this pass because no other row is appended before the next
    // one.
    DoseRow& computed = result.rows.emplace_back();
    // The geometry check holds just Xd beyond the wall, so nearer rows may fall short of it: with
    // R = 30 m the row at 25 m is warned about and still computed.
    if (X < g.R) {
      WriteSourceSideWarning(text);
      computed.warnings.push_back(RowWarning::kDetectorOnSourceSide);
    }
    // Compares slopes along the wall normal: the source-detector line reaches the wall top or
    // higher when dz / X is at least Hs / R. With Hs = 2, R = 4 and X = 10 m this takes dz = 5 m,
    // so Hd = -3. Zd drops out because it stretches both runs by the same factor.
    WriteSharedRowWarnings(text, dz / X >= g.Hs / g.R, distance, caseData.airDensity, computed);
    DirectionNodes nodes = MakeWallNodes(rule, rule.order, wall, beta);
    PlaceNodeAngles(alpha, nodes);
    // Made here because it needs a laid-out set of nodes; it is declared outside the loop so that
    // later rows, whose shared nodes are the same, can use it again.
    if (J == 1) {
      transmission = MakeCaseTransmission(caseData, nodes, transmitted);
    }
    const double dose =
        SpectrumWeightedDose(caseData, distance, [&](std::int32_t K, const GroupAtRow& group) {
          // K picks the transmission of the same spectrum group that the response is evaluated
          // for.
          return WallDoseOverNodes(tables, nodes, transmission[static_cast<std::size_t>(K)], group);
        });
    WriteNormalDistanceRow(text, caseData, X, distance, dose, computed);
  }
  WriteNormalDistanceClosingRule(text);
  return result;
}

}  // namespace talmero
