// The report layouts of the three containments. The silo's table has the
// source-detector distance first and the exposure per steradian beside the
// doses; the wall's and the building's have the distance along the normal
// first. The other quantities than the air dose keep one dose column, in Sv.
#include "report/case_report.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/version.h"
#include "text/layout.h"
#include "text/report_pair.h"

namespace talmero {
namespace {

// "TALMERO 2.3", as every header names the program.
const std::string kTitle = kProgramTitle;

// The solid angle Omega is handed in because it comes with the result and not with the geometry.
// Items and layout fields are matched by position, eleven of each, so a line added to the layout
// needs its item at the same place in the list.
void WriteSiloHeader(TextState& text, const SkyshineCase& c, const SiloGeometry& g, double Omega,
                     const std::string& modelLine) {
  // Parsed on the first call and kept for later ones. kTitle lands inside a quoted literal of the
  // layout, so a double quote in it would end that literal early.
  static const Layout kHeader = ParseLayout(R"~((/, /, /, A80, /, "****** )~" + kTitle +
                                            R"~(: Silo Geometry ", /, )~"
                                            R"~("  Air density (g/cm^3)       =", F10.6, /, )~"
                                            R"~("  Source elevation (m)       =", F10.2, /, )~"
                                            R"~("  Detector elevation (m)     =", F10.2, /, )~"
                                            R"~("  Silo radius (m)            =", F10.2, /, )~"
                                            R"~("  Source collimation (sr)    =", F10.4, /, )~"
                                            R"~("  Source-detector dist. (m)  =", F10.1, /, )~"
                                            R"~("  Overhead shield material   =  ", A8, /, )~"
                                            R"~("  Shield thickness (g/cm^2)  =", F10.2, /, )~"
                                            R"~("  Gauss quadrature order     =", I10, /, )~"
                                            R"~(A, /))~");
  WriteReport(text, kHeader,
              {std::string_view(c.title), c.airDensity, g.Hs, g.Hd, g.R, Omega, g.Xd,
               ShieldLabel(c.shield.material), c.shield.thickness, c.gaussOrder,
               std::string_view(modelLine)});
}

// Eleven fields again, in the silo header's order, but with the horizontal offset (F10.2) where
// the silo prints its solid angle (F10.4).
void WriteWallHeader(TextState& text, const SkyshineCase& c, const WallGeometry& g,
                     const std::string& modelLine) {
  static const Layout kHeader = ParseLayout(R"~((/, /, /, A80, /, "****** )~" + kTitle +
                                            R"~(: Wall Geometry", /, )~"
                                            R"~("  Air density (g/cm^3)       =", F10.6, /, )~"
                                            R"~("  Source elevation (m)       =", F10.2, /, )~"
                                            R"~("  Detector elevation (m)     =", F10.2, /, )~"
                                            R"~("  Source-to-wall distance(m) =", F10.2, /, )~"
                                            R"~("  Detector horiz. offset (m) =", F10.2, /, )~"
                                            R"~("  Source-detector dist. (m)  =", F10.1, /, )~"
                                            R"~("  Overhead shield material   =  ", A8, /, )~"
                                            R"~("  Shield thickness (g/cm^2)  =", F10.2, /, )~"
                                            R"~("  Gauss quadrature order     =", I10, /, )~"
                                            R"~(A, /))~");
  WriteReport(text, kHeader,
              {std::string_view(c.title), c.airDensity, g.Hs, g.Hd, g.R, g.Zd, g.Xd,
               ShieldLabel(c.shield.material), c.shield.thickness, c.gaussOrder,
               std::string_view(modelLine)});
}

// Fourteen fields and fourteen items: four wall distances stand where the other two headers have
// one length. The labels are wider, which moves the equals signs to a later column, and the last
// distance has two decimals (F10.2) against one (F10.1) in the other headers.
void WriteBuildingHeader(TextState& text, const SkyshineCase& c, const BuildingGeometry& g,
                         const std::string& modelLine) {
  static const Layout kHeader = ParseLayout(R"~((/, /, /, A80, /, "****** )~" + kTitle +
                                            R"~(: Rectangular Building Geometry", /, )~"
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
                                            R"~(A, /))~");
  WriteReport(text, kHeader,
              {std::string_view(c.title), c.airDensity, g.Hs, g.Hd, g.X1, g.X2, g.Y1, g.Y2, g.Yd,
               g.Xd, ShieldLabel(c.shield.material), c.shield.thickness, c.gaussOrder,
               std::string_view(modelLine)});
}

// ("  Dose quantity: ", A, ", Sv per source photon", /) for the quantities
// other than air dose; nothing for air dose.
void WriteQuantityLine(TextState& text, DoseQuantity quantity) {
  if (quantity == DoseQuantity::kAirDose) {
    return;
  }
  static const Layout kLine =
      ParseLayout(R"~(("  Dose quantity: ", A, ", Sv per source photon", /))~");
  WriteReport(text, kLine, {QuantityDescription(quantity)});
}

// Flattens the groups into one list, energy then frequency, and leaves the line breaks to the
// layout: while items remain at its end, the notation goes back to the inner group (15X, F12.4,
// G15.4) on a new line. Three groups make six items, hence the heading and three lines.
void WriteSpectrumBlock(TextState& text, const Spectrum& spectrum) {
  static const Layout kSpectrum =
      ParseLayout(R"~((" Energy Spectrum: Emid (MeV) and Frequency:", /, (15X, F12.4, G15.4)))~");
  std::vector<Item> items;
  // emid and frequency must both hold at least groupCount entries, since the loop indexes them up
  // to that count.
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    items.emplace_back(spectrum.emid[K]);
    items.emplace_back(spectrum.frequency[K]);
  }
  WriteReport(text, kSpectrum, items);
}

// The first three labels end where the numbers of WriteSiloRow end. The dose field stops at column
// 12 + 12 + 2 + 13 = 39, as do "rad/photon" after 5X and the shorter "Sv/photon" after 6X. A field
// width changed in the row needs the same change here.
void WriteSiloTableHead(TextState& text, DoseQuantity quantity) {
  static const Layout kHead = ParseLayout(
      R"~((/, 27X, "SKYSHINE DOSES", /, )~"
      R"~(2X, 66("-"), /, )~"
      R"~(6X, "S-D(m)", 6X, "g/cm^2", 5X, "rad/photon", 4X, "R/photon", 5X, "R m^2/sr", /, )~"
      R"~(2X, 66("-")))~");
  // Drops the two exposure columns but keeps the 66 dashes, so one closing rule fits both heads.
  static const Layout kQuantityHead =
      ParseLayout(R"~((/, 27X, "SKYSHINE DOSES", /, )~"
                  R"~(2X, 66("-"), /, )~"
                  R"~(6X, "S-D(m)", 6X, "g/cm^2", 6X, "Sv/photon", /, )~"
                  R"~(2X, 66("-")))~");
  WriteReport(text, quantity == DoseQuantity::kAirDose ? kHead : kQuantityHead);
}

// The wall and the building have the same table.
void WriteNormalDistanceTableHead(TextState& text, DoseQuantity quantity) {
  // "X(m)" and "S-D(m)" end at columns 12 and 24, the ends of the two F12.1 fields in
  // WriteNormalDistanceRow.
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

// The first warning parses all six layouts, whichever one it needs.
void WriteRowWarning(TextState& text, RowWarning warning) {
  static const Layout kInsideSilo =
      ParseLayout(R"~((" **** Warning: Detector inside silo at this distance"))~");
  static const Layout kSourceSide =
      ParseLayout(R"~((" **** Warning: Detector on source side at this distance"))~");
  static const Layout kInsideBuilding =
      ParseLayout(R"~((" **** Warning: Detector inside building at this distance"))~");
  static const Layout kSeesSource =
      ParseLayout(R"~((" **** Warning: Detector sees source at this distance"))~");
  // The limit applies to the distance scaled by air density, not to the one printed: at half the
  // reference density a row at 4000 m counts as 2000 m and gets no warning.
  static const Layout kBeyondRange =
      ParseLayout(R"~((" **** Warning: Beyond the 3000 m range of the LBRF data"))~");
  static const Layout kNotConverged =
      ParseLayout(R"~((" **** Warning: Direction integral not converged at this distance"))~");
  // There is no default, so a value added to RowWarning writes nothing until it has a case here.
  switch (warning) {
  case RowWarning::kDetectorInsideSilo:
    WriteReport(text, kInsideSilo);
    return;
  case RowWarning::kDetectorOnSourceSide:
    WriteReport(text, kSourceSide);
    return;
  case RowWarning::kDetectorInsideBuilding:
    WriteReport(text, kInsideBuilding);
    return;
  case RowWarning::kDetectorSeesSource:
    WriteReport(text, kSeesSource);
    return;
  case RowWarning::kBeyondResponseRange:
    WriteReport(text, kBeyondRange);
    return;
  case RowWarning::kDirectionNotConverged:
    WriteReport(text, kNotConverged);
    return;
  }
}

// 1P puts one digit before the decimal point: 0.00001234567 prints as 1.2346E-05. The F fields
// must stay ahead of it, because in this notation the scale factor holds for the fields that
// follow and would print an F value ten times too large.
void WriteSiloRow(TextState& text, const DoseRow& row, DoseQuantity quantity) {
  static const Layout kRow = ParseLayout("(F12.0, F12.2, 2X, 3(1P, E13.4))");
  static const Layout kQuantityRow = ParseLayout("(F12.0, F12.2, 2X, 1P, E13.4)");
  if (quantity == DoseQuantity::kAirDose) {
    // An absent exposure per steradian is printed as zero, which keeps the last column filled.
    WriteReport(text, kRow,
                {row.distance, row.massDistance, row.dosePerPhoton, row.exposureR,
                 row.exposureRm2PerSr.value_or(0.0)});
  } else {
    WriteReport(text, kQuantityRow, {row.distance, row.massDistance, row.dosePerPhoton});
  }
}

// Unlike the silo's row, this one leaves out the mass distance and starts with the distance along
// the normal. Both layouts share their first three fields, so the dose stays in the same column
// for every quantity.
void WriteNormalDistanceRow(TextState& text, const DoseRow& row, DoseQuantity quantity) {
  static const Layout kRow = ParseLayout("(2F12.1, 2X, 2(1P, E13.4))");
  static const Layout kQuantityRow = ParseLayout("(2F12.1, 2X, 1P, E13.4)");
  // A row without this distance shows 0.0 in the first column.
  const double X = row.x.value_or(0.0);
  if (quantity == DoseQuantity::kAirDose) {
    WriteReport(text, kRow, {X, row.distance, row.dosePerPhoton, row.exposureR});
  } else {
    WriteReport(text, kQuantityRow, {X, row.distance, row.dosePerPhoton});
  }
}

// The table's rows, each after its warnings, and the closing rule.
template <class WriteRow>
void WriteTableRows(TextState& text, const SkyshineResult& result, const Layout& closingRule,
                    WriteRow&& writeRow) {
  for (const DoseRow& row : result.rows) {
    // Each warning takes its own line, so a row with two warnings fills three lines.
    for (const RowWarning warning : row.warnings) {
      WriteRowWarning(text, warning);
    }
    writeRow(row);
  }
  // Written even when there are no rows, so that a table begun by its head is still closed.
  WriteReport(text, closingRule);
}

}  // namespace

// Writes the blocks from top to bottom, choosing the header and the table by the containment and
// the dose columns by the quantity. The settings must be those the result was computed with, since
// the quantity that picks the units and columns is taken from them and the numbers from the
// result.
void WriteCaseReport(TextState& text, const SkyshineCase& skyshineCase,
                     const SkyshineResult& result, const RunSettings& settings) {
  // The dash counts, 66 and 53, repeat those in the table heads and have to change together with
  // them.
  static const Layout kSiloRule = ParseLayout(R"~((2X, 66("-")))~");
  static const Layout kNormalDistanceRule = ParseLayout(R"~((2X, 53("-")))~");
  const SkyshineCase& c = skyshineCase;
  const DoseQuantity quantity = settings.quantity;
  const std::string& modelLine = result.used.responseReportLine;
  // Held in a local for the whole function, because the pointers that get_if returns below point
  // into it.
  const CaseGeometry geometry = ClassicGeometry(c);
  if (const auto* silo = std::get_if<SiloGeometry>(&geometry)) {
    // Only the silo header needs the solid angle; a result without one prints 0.0000.
    WriteSiloHeader(text, c, *silo, result.collimationSolidAngle.value_or(0.0), modelLine);
  } else if (const auto* wall = std::get_if<WallGeometry>(&geometry)) {
    WriteWallHeader(text, c, *wall, modelLine);
  } else {
    // Reached when the geometry is neither silo nor wall. std::get throws if it is not a building
    // either, so a fourth containment would need its own branch above.
    WriteBuildingHeader(text, c, std::get<BuildingGeometry>(geometry), modelLine);
  }
  WriteQuantityLine(text, quantity);
  WriteSpectrumBlock(text, c.source.spectrum);
  // Two branches are enough here, since the wall and the building share both head and row. The
  // head and the row writer must come from the same family, or the numbers would stand under the
  // wrong labels.
  if (std::holds_alternative<SiloGeometry>(geometry)) {
    WriteSiloTableHead(text, quantity);
    WriteTableRows(text, result, kSiloRule,
                   [&](const DoseRow& row) { WriteSiloRow(text, row, quantity); });
  } else {
    WriteNormalDistanceTableHead(text, quantity);
    WriteTableRows(text, result, kNormalDistanceRule,
                   [&](const DoseRow& row) { WriteNormalDistanceRow(text, row, quantity); });
  }
}

}  // namespace talmero
