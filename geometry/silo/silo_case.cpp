// The silo case: the silo geometry from the keyboard or the problem data file,
// its checks, the report header and spectrum, and the dose table, one row per
// detector distance, each the spectrum-weighted sum of the silo group doses.
#include "geometry/silo/silo_case.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "geometry/case_steps.h"
#include "geometry/direction_nodes.h"
#include "geometry/quantity_report.h"
#include "geometry/silo/silo_row_dose.h"
#include "text/console.h"
#include "text/layout.h"
#include "text/report_pair.h"

namespace talmero {
namespace {

[[nodiscard]] bool IsValidSilo(const SiloGeometry& g) {
  return g.Hs > 0 && g.R > 0 && g.Xd > g.R;
}

const Layout& SiloGeometryErrorBlock() {
  static const Layout kError = ParseLayout(R"~((/, " **** Error in geometry input data:", /, )~"
                                           R"~("      It is required that  (1) Hs > 0", /, )~"
                                           R"~("                           (2) R  > 0", /, )~"
                                           R"~("                           (3) Xd > R"))~");
  return kError;
}

// The solid angle (sr) of the cone of directions that leave through the open
// top. subtle: a radius too small against Hs rounds the cosine of the
// half-angle to 1 and the solid angle to 0 (or, with both squares
// underflowing, to a NaN), which no dose table can be divided by.
double SiloCollimation(const SiloGeometry& g) {
  const double pi = std::acos(-1.0);
  const double c = g.Hs / std::sqrt(g.R * g.R + g.Hs * g.Hs);
  return (1.0 - c) * pi * 2;
}

// The geometry as checked: at the keyboard asked again until it is valid; from
// the problem data file read once, the run stopping when it is not.
SiloGeometry ObtainSiloGeometry(TextState& text, EntryMode entryMode) {
  SiloGeometry g;
  const GeometryQuestion questions[] = {
      {"Enter source elevation below silo top (m) Hs ==> ", &g.Hs},
      {"Enter detector elevation below silo top (m) Hd ==> ", &g.Hd},
      {"Enter silo inner radius (m) R ==> ", &g.R},
      {"Enter horizontal source-to-detector distance (m) Xd ==> ", &g.Xd},
  };
  ObtainGeometry(
      text, entryMode, questions, [&g] { return IsValidSilo(g); },
      {SiloGeometryErrorBlock(), "RE-ENTER GEOMETRY DATA FOR SILO...", "silo geometry",
       "Hs > 0, R > 0 and Xd > R"},
      [&g]() -> std::optional<FurtherRefusal> {
        if (SiloCollimation(g) > 0.0) {
          return std::nullopt;
        }
        return FurtherRefusal{"Silo radius R", "large enough against Hs to leave a solid angle",
                              g.R};
      });
  return g;
}

void WriteSiloHeader(TextState& text, const CaseData& caseData, const SiloGeometry& g,
                     double Omega) {
  static const Layout kHeader = ParseLayout(R"~((/, /, /, A80, /, )~"
                                            R"~("****** TALMERO 2.3: Silo Geometry ", /, )~"
                                            R"~("  Air density (g/cm^3)       =", F10.6, /, )~"
                                            R"~("  Source elevation (m)       =", F10.2, /, )~"
                                            R"~("  Detector elevation (m)     =", F10.2, /, )~"
                                            R"~("  Silo radius (m)            =", F10.2, /, )~"
                                            R"~("  Source collimation (sr)    =", F10.4, /, )~"
                                            R"~("  Source-detector dist. (m)  =", F10.1, /, )~"
                                            R"~("  Overhead shield material   =  ", A8, /, )~"
                                            R"~("  Shield thickness (g/cm^2)  =", F10.2, /, )~"
                                            R"~("  Gauss quadrature order     =", I10, /, )~"
                                            R"~("  3-parm. approx. LBRF used ", /))~");
  WriteReport(text, kHeader,
              {std::string_view(caseData.title), caseData.airDensity, g.Hs, g.Hd, g.R, Omega, g.Xd,
               ShieldLabel(caseData.shieldMaterial), caseData.shieldThickness,
               caseData.gaussOrder});
}

void WriteSiloTableHead(TextState& text, DoseQuantity quantity) {
  static const Layout kHead = ParseLayout(
      R"~((/, 27X, "SKYSHINE DOSES", /, )~"
      R"~(2X, 66("-"), /, )~"
      R"~(6X, "S-D(m)", 6X, "g/cm^2", 5X, "rad/photon", 4X, "R/photon", 5X, "R m^2/sr", /, )~"
      R"~(2X, 66("-")))~");
  static const Layout kQuantityHead =
      ParseLayout(R"~((/, 27X, "SKYSHINE DOSES", /, )~"
                  R"~(2X, 66("-"), /, )~"
                  R"~(6X, "S-D(m)", 6X, "g/cm^2", 6X, "Sv/photon", /, )~"
                  R"~(2X, 66("-")))~");
  WriteReport(text, quantity == DoseQuantity::kAirDose ? kHead : kQuantityHead);
}

void WriteInsideSiloWarning(TextState& text) {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Detector inside silo at this distance"))~");
  WriteReport(text, kWarning);
}

// One row of the dose table, by its printed columns, all per source photon.
struct SiloTableRow {
  double S = 0;   // S-D(m): source-detector distance
  double M = 0;   // g/cm^2: air mass thickness between source and detector
  double D = 0;   // rad/photon
  double DR = 0;  // R/photon
  double Q = 0;   // R m^2/sr
};

void WriteSiloRow(TextState& text, const SiloTableRow& row, DoseQuantity quantity) {
  static const Layout kRow = ParseLayout("(F12.0, F12.2, 2X, 3(1P, E13.4))");
  static const Layout kQuantityRow = ParseLayout("(F12.0, F12.2, 2X, 1P, E13.4)");
  if (quantity == DoseQuantity::kAirDose) {
    WriteReport(text, kRow, {row.S, row.M, row.D, row.DR, row.Q});
  } else {
    WriteReport(text, kQuantityRow, {row.S, row.M, row.D});
  }
}

void WriteSiloClosingRule(TextState& text) {
  static const Layout kRule = ParseLayout(R"~((2X, 66("-")))~");
  WriteReport(text, kRule);
}

}  // namespace

CaseResult RunSiloCase(TextState& text, const CaseSetup& setup) {
  const CaseData& caseData = setup.caseData;
  const std::int32_t rowCount = setup.rowCount;
  const GaussRule& rule = setup.rule;
  const LbrfTables& tables = setup.tables;
  const SiloGeometry g = ObtainSiloGeometry(text, setup.entryMode);
  CaseResult result;
  result.input = caseData;
  result.geometry = g;
  const double rho = caseData.airDensity;

  // Cosine of the collimation half-angle and the solid angle of the cone of
  // directions that leave through the open top.
  const double c = g.Hs / std::sqrt(g.R * g.R + g.Hs * g.Hs);
  const double Omega = SiloCollimation(g);
  result.collimationSolidAngle = Omega;

  WriteSiloHeader(text, caseData, g, Omega);
  WriteQuantityLine(text, caseData.quantity);
  WriteSpectrumBlock(text, caseData.spectrum);
  WriteSiloTableHead(text, caseData.quantity);

  // The cone's nodes and their slab transmissions are the same for every row;
  // each row places the nodes' scattering angles for its elevation.
  DirectionNodes nodes = MakeSiloNodes(rule, caseData.gaussOrder, c);
  const CaseTransmission transmission =
      MakeCaseTransmission(caseData, nodes, TransmittedNodes::kSharedSector);

  for (std::int32_t J = 1; J <= rowCount; ++J) {
    const double X = g.Xd / rowCount * J;
    const double dz = g.Hs - g.Hd;
    const double alpha = std::atan(dz / X);
    const double distance = std::sqrt(dz * dz + X * X);
    DoseRow& computed = result.rows.emplace_back();
    if (X < g.R) {
      WriteInsideSiloWarning(text);
      computed.warnings.push_back(RowWarning::kDetectorInsideSilo);
    }
    WriteSharedRowWarnings(text, dz / X >= g.Hs / g.R, distance, caseData.airDensity, computed);
    PlaceNodeAngles(alpha, nodes);
    const double dose =
        SpectrumWeightedDose(caseData, distance, [&](std::int32_t K, const GroupAtRow& group) {
          return SiloDoseOverNodes(tables, nodes, transmission[static_cast<std::size_t>(K)], group);
        });
    SiloTableRow row;
    row.S = distance;
    row.M = distance * rho * 100;
    row.D = dose;
    row.DR = dose * kRoentgenPerRad;
    row.Q = distance * distance * dose * kRoentgenPerRad / Omega;
    WriteSiloRow(text, row, caseData.quantity);
    computed.distance = row.S;
    computed.massDistance = row.M;
    computed.dosePerPhoton = row.D;
    if (caseData.quantity == DoseQuantity::kAirDose) {
      computed.exposureR = row.DR;
      computed.exposureRm2PerSr = row.Q;
    }
  }
  WriteSiloClosingRule(text);
  return result;
}

}  // namespace talmero
