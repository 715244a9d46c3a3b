// Table mode's direction integral on demanding rows: for each row the
// relative difference of Gauss orders 16 and 32, the dose at order 32, and
// the doses converged at the tolerances 1e-3 and 1e-4 (with the panels they
// ended at), each against a reference converged at 1e-6 on up to 64 panels.
//
//     talmero-direction-convergence [DATA_FOLDER] > data/validation/direction-convergence.txt
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/case_data.h"
#include "core/case_result.h"
#include "core/run_settings.h"
#include "engine/compute_case.h"
#include "engine/skyshine_case.h"
#include "loaders/tabulated_response_file.h"

namespace {

using namespace talmero;

// Measures how well the direction integral converges by computing a fixed list of cases under
// several integration rules and printing each dose against a tight reference. main loads the
// response table once and shares it, read-only, among the runs. Rows supplies the cases, Run
// computes one of them under one rule, and Cell turns the outcome into a table column. The runs of
// a row differ only in starting order, tolerance and panel limit, so the printed differences come
// from the integration alone.
constexpr double kFoot = 0.3048;

struct Row {
  std::string name;
  CaseData data;
  CaseGeometry geometry;
};

// Builds the source, shield and air of a case; the geometry is added per row. Run sets the Gauss
// order again on the engine's case, so the 32 given here does not decide the rule of a run.
CaseData OneRowCase(std::vector<std::pair<double, double>> groups, ShieldMaterial shield,
                    double thickness, double airDensity) {
  CaseData data;
  data.airDensity = airDensity;
  data.gaussOrder = 32;
  data.intermediateDistances = 0;
  data.shieldMaterial = shield;
  data.shieldThickness = thickness;
  data.spectrum.groupCount = static_cast<std::int32_t>(groups.size());
  for (std::size_t k = 0; k < groups.size(); ++k) {
    data.spectrum.emid[k] = groups[k].first;
    data.spectrum.frequency[k] = groups[k].second;
  }
  return data;
}

std::vector<Row> Rows() {
  const std::vector<std::pair<double, double>> co60 = {{1.1732, 1.0}, {1.3325, 1.0}};
  const CaseData plain = OneRowCase(co60, ShieldMaterial::kNone, 0, 0.0012);
  const CaseData lead = OneRowCase(co60, ShieldMaterial::kLead, 56.75, 0.0012);
  const CaseData ans = OneRowCase({{6.2, 1.0}}, ShieldMaterial::kNone, 0, 0.00122);
  std::vector<Row> rows;
  // One buffer serves all the rows, since push_back copies the text into the row's own string
  // before the next snprintf overwrites it.
  char name[96];
  for (const double d : {10.0, 100.0, 1000.0, 3000.0}) {
    std::snprintf(name, sizeof name, "Co-60 silo Hs 2 R 2, Hd 0, %g m", d);
    // The braces fill the geometry by position, in another order than the label: Hs, Hd, R and
    // then the distance.
    rows.push_back({name, plain, SiloGeometry{2, 0, 2, d}});
  }
  for (const double d : {10.0, 100.0, 1000.0}) {
    std::snprintf(name, sizeof name, "Co-60 silo Hs 2 R 2, Hd -100, %g m", d);
    rows.push_back({name, plain, SiloGeometry{2, -100, 2, d}});
  }
  for (const double d : {10.0, 100.0, 1000.0, 3000.0}) {
    std::snprintf(name, sizeof name, "Co-60 silo lead, Hd 0, %g m", d);
    rows.push_back({name, lead, SiloGeometry{2, 0, 2, d}});
  }
  for (const double d : {10.0, 100.0, 1000.0, 3000.0}) {
    std::snprintf(name, sizeof name, "Co-60 wall Hs 3 R 2 Zd 40, Hd 0, %g m", d);
    // By position: Hs, Hd, R, Zd, distance. Swapping two of them would still compile and would
    // only show as a wrong dose.
    rows.push_back({name, plain, WallGeometry{3, 0, 2, 40, d}});
  }
  for (const double hd : {-30.0, -100.0}) {
    for (const double d : {10.0, 100.0, 1000.0}) {
      std::snprintf(name, sizeof name, "Co-60 wall Hs 3 R 2 Zd 0, Hd %g, %g m", hd, d);
      rows.push_back({name, plain, WallGeometry{3, hd, 2, 0, d}});
    }
  }
  for (const double d : {10.0, 100.0, 1000.0, 3000.0}) {
    std::snprintf(name, sizeof name, "Co-60 building 5/5/8/6 Hs 3 Yd 4, Hd 0, %g m", d);
    // By position: Hs, Hd, the four numbers of the label's 5/5/8/6, Yd, distance.
    rows.push_back({name, plain, BuildingGeometry{3, 0, 5, 5, 8, 6, 4, d}});
  }
  for (const double d : {10.0, 100.0, 1000.0, 3000.0}) {
    std::snprintf(name, sizeof name, "Co-60 building lead, Yd 4, Hd 0, %g m", d);
    rows.push_back({name, lead, BuildingGeometry{3, 0, 5, 5, 8, 6, 4, d}});
  }
  for (const double d : {10.0, 100.0, 1000.0}) {
    std::snprintf(name, sizeof name, "Co-60 building, Yd 0, Hd -50, %g m", d);
    rows.push_back({name, plain, BuildingGeometry{3, -50, 5, 5, 8, 6, 0, d}});
  }
  for (const double ft : {200.0, 1000.0, 3000.0, 5000.0}) {
    std::snprintf(name, sizeof name, "ANS 6.6.1 I.2, %g ft", ft);
    // The label keeps feet while the geometry takes metres, so each nonzero length is multiplied
    // by kFoot: 200 ft becomes 60.96 m.
    rows.push_back({name, ans,
                    BuildingGeometry{2 * kFoot, 59 * kFoot, 46 * kFoot, 46 * kFoot, 71 * kFoot,
                                     71 * kFoot, 0, ft * kFoot}});
  }
  return rows;
}

struct Converged {
  double dose = 0;
  // The order and panels the engine ended at, which can be higher than those the run started from.
  std::int32_t order = 0;
  std::int32_t panels = 0;
  bool flagged = false;
};

// Computes one row under one rule. The rule is set on a fresh engine case, so the row stays
// unchanged for the next run; least is the starting order.
Converged Run(const Row& row, const std::shared_ptr<const LineBeamResponse>& model,
              std::int32_t least, double tolerance, std::int32_t maxPanels) {
  SkyshineCase c = MakeSkyshineCase(row.data, row.geometry, model);
  c.gaussOrder = least;
  c.directionTolerance = tolerance;
  c.maxDirectionPanels = maxPanels;
  RunSettings settings;
  settings.response = ResponseModelKind::kTable;
  const SkyshineResult result = ComputeCase(c, settings);
  const DoseRow& r = result.rows.back();
  bool flagged = false;
  for (const RowWarning w : r.warnings) {
    // Or-ing keeps the flag set when other warnings follow the one looked for.
    flagged = flagged || w == RowWarning::kDirectionNotConverged;
  }
  return {r.dosePerPhoton, r.gaussOrderUsed, r.directionPanels, flagged};
}

// Formats 17 characters, the width of the heading's columns: a dose of 1.0005 against a reference
// of 1 at order 32 on 2 panels gives "+5.00e-04  32x2" and two blanks. The reference dose must not
// be 0, as it is the divisor.
std::string Cell(const Converged& c, double reference) {
  char text[48];
  std::snprintf(text, sizeof text, "%+9.2e %3dx%-2d%s", c.dose / reference - 1, c.order, c.panels,
                c.flagged ? "!" : " ");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : TALMERO_SOURCE_DIR "/data";
  const std::shared_ptr<const LineBeamResponse> model =
      LoadTabulatedResponseModel(folder, DoseQuantity::kAirDose);
  std::printf("Table mode's direction integral (air dose), one row per case, against a reference\n"
              "converged to 1e-6 on up to 64 panels (2048 nodes per dimension). Columns: the\n"
              "relative difference of orders 16 and 32; then per rule the dose / reference - 1\n"
              "and the order x panels it ended at (! = not converged at its last rule):\n"
              "order 32 alone; converged from order 32 and from order 4 at 1e-3 (%d panels at\n"
              "most); converged from 32 at 1e-4. A row whose detector sees the source ends at\n"
              "order 32 in every column (the engine's rule), the reference too.\n\n",
              kMaxDirectionPanels);
  std::printf("%-46s %9s  %-17s %-17s %-17s %-17s %-10s\n", "row", "16 vs 32", "order 32",
              "1e-3 from 32", "1e-3 from 4", "1e-4 from 32", "reference");
  for (const Row& row : Rows()) {
    const Converged reference = Run(row, model, 32, 1e-6, 64);
    // With one panel at most there is nothing finer to go on to, so this run stays at order 32
    // however tight the tolerance.
    const Converged g32 = Run(row, model, 32, 1e-6, 1);
    // A tolerance of 1e9 accepts practically any difference, so the run stops at its first
    // comparison.
    const Converged g16 = Run(row, model, 8, 1e9, 1);  // order 16 against 8
    const Converged t3 = Run(row, model, 32, 1e-3, kMaxDirectionPanels);
    const Converged t3from4 = Run(row, model, 4, 1e-3, kMaxDirectionPanels);
    const Converged t4 = Run(row, model, 32, 1e-4, kMaxDirectionPanels);
    std::printf("%-46s %9.2e  %s %s %s %s %dx%d%s\n", row.name.c_str(),
                std::fabs(g16.dose / g32.dose - 1), Cell(g32, reference.dose).c_str(),
                Cell(t3, reference.dose).c_str(), Cell(t3from4, reference.dose).c_str(),
                Cell(t4, reference.dose).c_str(), reference.order, reference.panels,
                reference.flagged ? "!" : "");
    // Output sent to a file is buffered in blocks; flushing shows each finished row while the slow
    // next one is being computed.
    std::fflush(stdout);
  }
  return 0;
}
