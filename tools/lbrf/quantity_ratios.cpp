// Ratios of H*(10) and effective dose to the absorbed dose in air of an
// isotropic point source (see the header). Uncollided parts are exact (the
// response functions at the source energy times exp(-mu x) / (4 pi x^2)); the
// scattered parts are the direction integrals of the tables or of the fitted
// files. The spectrum fold takes, in each energy window, the ratio of the two
// response functions at the window's logarithmic middle (the middle of the part
// below the source energy), weighted by the scattered air dose in the window.
#include "tools/lbrf/quantity_ratios.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tools/lbrf/fit/coefficient_file.h"
#include "tools/lbrf/fit/direction_integral.h"
#include "tools/lbrf/fit/dose_check.h"
#include "tools/lbrf/response_table.h"
#include "transport/physics_tables.h"
#include "transport/response/fluence_response.h"

namespace talmero::lbrf {
namespace {

// Reads the response tables and coefficient files of air dose and three other quantities, and
// forms the ratio of each quantity to air dose in three ways: table over table, fit over fit, and
// the scattered spectrum folded with conversion coefficients. The tables are indexed together by
// energy, angle and distance, so they are first checked to share one grid. For every energy and
// distance the uncollided dose is computed directly and added, or left out, before the quotient is
// taken. The report is assembled in memory and written only after all inputs have been read and
// used.
constexpr double kPiValue = 3.14159265358979323846;
// The quotients come out per rad of air dose; 1 Gy is 100 rad, so this factor makes them per Gy.
constexpr double kRadPerGray = 100.0;
constexpr double kFromDistance = 50.0;  // m
constexpr double kToDistance = 1010.0;  // m: the grid distance nearest 1000 m (1006.9) included
constexpr double kDensity = 0.0012;     // g/cm^3
// Distances of the spectrum listing (the nearest table distances).
constexpr double kSpectrumDistances[] = {50.0, 300.0, 1000.0};

// One energy window of the scattered spectrum: its limits in MeV, read from the table's provenance
// text, and the air-dose response due to photons arriving within them.
struct Window {
  double low = 0, high = 0;
  ResponseTable table;
};

// "only photons arriving with LOW to HIGH MeV" in the provenance of a window run.
bool ParseWindow(const std::string& provenance, double& low, double& high) {
  // Both limits have to be read: "only photons arriving with 0.1 to 0.5 MeV" gives low = 0.1 and
  // high = 0.5, while a table without the phrase is reported as no window run.
  const std::string key = "only photons arriving with ";
  const std::size_t at = provenance.find(key);
  return at != std::string::npos &&
         std::sscanf(provenance.c_str() + at + key.size(), "%lf to %lf", &low, &high) == 2;
}

// (1/4 pi) integral R dOmega = (1/2) integral R sin(phi) dphi with R linear in
// phi between the table angles and held at the end values out to 0 and 180
// degrees; zeros count as zeros (a window can be empty at some angles).
double LinearDirectionIntegral(const ResponseTable& t, std::size_t e, std::size_t x) {
  const double d = kPiValue / 180.0;
  // The first table value also stands for 0 degrees and the last one for 180, so the integral
  // covers the whole sphere whatever angles the table holds.
  std::vector<double> phi{0.0}, R{t.value[t.Index(e, 0, x)]};
  for (std::size_t a = 0; a < t.angles.size(); ++a) {
    phi.push_back(t.angles[a] * d);
    R.push_back(t.value[t.Index(e, a, x)]);
  }
  phi.push_back(kPiValue);
  R.push_back(R.back());
  double sum = 0;
  for (std::size_t i = 0; i + 1 < phi.size(); ++i) {
    // Exact integral of (R0 + s (R1 - R0)) sin(phi) over the interval.
    const double p0 = phi[i], p1 = phi[i + 1], h = p1 - p0;
    // A table that already contains 0 or 180 degrees repeats that angle here; the empty interval
    // is skipped, as the slope would divide by zero.
    if (h <= 0) {
      continue;
    }
    const double slope = (R[i + 1] - R[i]) / h;
    // Differentiating gives linear * sin(p), since the two slope * cos(p) terms cancel. As a
    // check, R = 1 everywhere gives -cos(pi) + cos(0) = 2, and the final half makes it 1, the mean
    // over all directions.
    auto primitive = [&](double p) {
      const double linear = R[i] + slope * (p - p0);
      return -linear * std::cos(p) + slope * std::sin(p);
    };
    sum += primitive(p1) - primitive(p0);
  }
  return 0.5 * sum;
}

bool ReadTable(const std::string& path, ResponseTable& table) {
  if (!ReadResponseTable(path, table)) {
    std::fprintf(stderr, "talmero-lbrf ratios: cannot read the response table %s.\n", path.c_str());
    return false;
  }
  return true;
}

// The values are compared exactly, without tolerance, because one set of indices is later used to
// read both tables.
bool SameGrid(const ResponseTable& a, const ResponseTable& b) {
  return a.energies == b.energies && a.angles == b.angles && a.distances == b.distances;
}

// What one dose quantity needs for its columns: the simulated table, the fitted coefficients and
// the fluence response. The response is optional only because it is built after the entry; it is
// set for each quantity before any ratio is formed.
struct Quantity {
  DoseQuantity quantity;
  const char* label;
  ResponseTable table;
  LbrfTables coefficients;
  std::optional<FluenceResponse> response;
};

}  // namespace

// Returns 0 once the report is written and 1 on the first input or output that fails, after a
// message on stderr. Inputs are all loaded before the first ratio, so a bad input leaves an
// existing report untouched.
int WriteQuantityRatios(const QuantityRatioOptions& o) {
  PhysicsTables physics;
  std::string error;
  if (!BuildPhysicsTables(o.dataFolder, kDensity, physics, error)) {
    std::fprintf(stderr, "talmero-lbrf ratios: %s\n", error.c_str());
    return 1;
  }
  const AirData& air = physics.air;
  const FluenceResponse airResponse = FluenceResponse::AirDose(air);
  ResponseTable airTable;
  LbrfTables airCoefficients;
  if (!ReadTable(o.airTable, airTable)) {
    return 1;
  }
  if (!ReadCoefficientFiles(o.coefficientFolder, airCoefficients)) {
    std::fprintf(stderr, "talmero-lbrf ratios: cannot read LOWGAM.DAT and HIGHGAM.DAT in %s.\n",
                 o.coefficientFolder.c_str());
    return 1;
  }
  // The order is shared with `paths` below and with the fixed column heads of the spectrum
  // listing; a change here has to be made in all three places.
  std::vector<Quantity> quantities(3);
  quantities[0] = {DoseQuantity::kAmbientDoseEquivalent, "H*(10)/D", {}, {}, {}};
  quantities[1] = {DoseQuantity::kEffectiveDoseAp, "E_AP/D", {}, {}, {}};
  quantities[2] = {DoseQuantity::kEffectiveDoseIso, "E_ISO/D", {}, {}, {}};
  const std::string paths[3] = {o.h10Table, o.apTable, o.isoTable};
  for (std::size_t q = 0; q < quantities.size(); ++q) {
    Quantity& Q = quantities[q];
    // The quantity's files have the same names as the air-dose files and are told apart only by
    // this subfolder, named after the quantity.
    const std::string folder =
        o.coefficientFolder + "/" + std::string(DoseQuantityName(Q.quantity));
    if (!ReadTable(paths[q], Q.table)) {
      return 1;
    }
    if (!SameGrid(Q.table, airTable)) {
      std::fprintf(stderr, "talmero-lbrf ratios: %s is not on the grid of %s.\n", paths[q].c_str(),
                   o.airTable.c_str());
      return 1;
    }
    if (!ReadCoefficientFiles(folder, Q.coefficients)) {
      std::fprintf(stderr, "talmero-lbrf ratios: cannot read LOWGAM.DAT and HIGHGAM.DAT in %s.\n",
                   folder.c_str());
      return 1;
    }
    try {
      // Failures of the conversion tables arrive as exceptions; they are turned into the same
      // message and return code as the other input errors.
      Q.response.emplace(FluenceResponse::FromConversionTables(Q.quantity, o.conversionFolder));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "talmero-lbrf ratios: %s\n", e.what());
      return 1;
    }
  }
  std::vector<Window> windows;
  for (const std::string& path : o.spectrumTables) {
    Window w;
    if (!ReadTable(path, w.table)) {
      return 1;
    }
    // The energies and distances must match because their indices are shared with the air table.
    // The angles need not, since each window is integrated over its own angles.
    if (!ParseWindow(w.table.provenance, w.low, w.high) || w.table.energies != airTable.energies ||
        w.table.distances != airTable.distances) {
      std::fprintf(stderr,
                   "talmero-lbrf ratios: %s is not an energy-window run of the check "
                   "energies.\n",
                   path.c_str());
      return 1;
    }
    windows.push_back(std::move(w));
  }

  std::string text =
      "# Ratios of ambient dose equivalent and effective dose to the absorbed dose in air,\n"
      "# isotropic point source in infinite air at 0.0012 g/cm3, Sv/Gy.\n"
      "# table: the quantity's response table over the air-dose response table (same method);\n"
      "# fit: the quantity's coefficient files over the air-dose files, as the program evaluates\n"
      "#      them (energy interpolation included);\n"
      "# spec: the scattered spectrum at the detector (air-dose runs in energy windows) folded\n"
      "#      with the conversion coefficients.\n"
      "# Uncollided parts exact in all three. 'total' includes them, 'scattered' leaves them out.\n"
      "# t: distance in mean free paths of the source photons; sc: scattered share of the air "
      "dose.\n"
      "# Air-dose table:  " +
      airTable.provenance + "\n";
  for (std::size_t q = 0; q < quantities.size(); ++q) {
    text +=
        "# " + std::string(DoseQuantityName(quantities[q].quantity)) + " table: " + paths[q] + "\n";
  }
  text += "# Coefficient files: " + o.coefficientFolder +
          " and its subfolders h10, effective-ap, "
          "effective-iso.\n";
  text += "# Spectrum: " + std::to_string(windows.size()) + " energy windows" +
          (windows.empty() ? std::string(" (none given: spec columns 0)")
                           : ", " + windows.front().table.provenance) +
          "\n";
  char buffer[512];
  for (std::size_t e = 0; e < airTable.energies.size(); ++e) {
    const double E0 = airTable.energies[e];
    const EnergyNode n = air.Locate(E0);
    const double mu = kDensity * air.At(air.total, n);
    const double fAir = airResponse.At(E0);
    // Each energy gets two blocks from the same loop; in the second one the uncollided doses are
    // multiplied by 0.
    for (const bool total : {true, false}) {
      std::snprintf(buffer, sizeof buffer, "\n# E0 = %g MeV, %s, Sv/Gy\n", E0,
                    total ? "total (uncollided + scattered)" : "scattered only");
      text += buffer;
      std::snprintf(buffer, sizeof buffer, "%8s %6s %5s", "x(m)", "t", "sc");
      text += buffer;
      for (const Quantity& Q : quantities) {
        std::snprintf(buffer, sizeof buffer, " | %-7s %6s %6s %6s", Q.label, "table", "fit",
                      "spec");
        text += buffer;
      }
      text += "\n";
      for (std::size_t k = 0; k < airTable.distances.size(); ++k) {
        const double x = airTable.distances[k];
        // The small relative margin keeps a distance that equals a limit up to rounding.
        if (x < kFromDistance * (1 - 1e-9) || x > kToDistance * (1 + 1e-9)) {
          continue;
        }
        const double xcm = 100.0 * x;
        // Attenuation is included here, so a response times this factor is an uncollided dose.
        const double geometric = std::exp(-mu * xcm) / (4.0 * kPiValue * xcm * xcm);
        const double use = total ? 1.0 : 0.0;
        const double airUnc = use * fAir * geometric;
        const double airMc = TableDirectionIntegral(airTable, e, k, PointSource());
        const double airFit =
            ProgramDirectionIntegral(airCoefficients, E0, x, PointSource(), airTable.angles);
        // Air dose summed over the windows, the denominator of the fold below.
        double windowAir = 0;
        for (const Window& w : windows) {
          windowAir += LinearDirectionIntegral(w.table, e, k);
        }
        // The scattered share uses the full uncollided air dose, not `airUnc`, which is 0 in the
        // second block; the column therefore reads the same in both blocks.
        std::snprintf(buffer, sizeof buffer, "%8.1f %6.2f %5.3f", x, mu * xcm,
                      airMc / (airMc + fAir * geometric));
        text += buffer;
        for (const Quantity& Q : quantities) {
          const double fQ = Q.response->At(E0);
          const double unc = use * fQ * geometric;
          const double mc = TableDirectionIntegral(Q.table, e, k, PointSource());
          const double fit =
              ProgramDirectionIntegral(Q.coefficients, E0, x, PointSource(), airTable.angles);
          double folded = 0;
          for (const Window& w : windows) {
            // No photon arrives above the source energy, so the window is cut there. For a window
            // from 0.5 to 2 MeV and a 1 MeV source the top is 1 and the middle sqrt(0.5 * 1) =
            // 0.707 MeV; a window wholly above the source is passed over.
            const double top = std::min(w.high, E0);
            if (top < w.low) {
              continue;
            }
            const double mid = std::sqrt(w.low * top);
            const double r = Q.response->At(mid) / airResponse.At(mid);
            // Each window's ratio is weighted by its air dose. Two windows with doses 3 and 1 and
            // ratios 1.2 and 0.8 give 4.4, and after division by the total of 4 a mean ratio of
            // 1.1. Only the shape of the spectrum matters, as a common factor on the windows
            // cancels.
            folded += LinearDirectionIntegral(w.table, e, k) * r;
          }
          // The fold's share of the scattered dose, applied to the air-dose table's.
          const double spectrumScattered = windowAir > 0 ? airMc * folded / windowAir : 0.0;
          // The fit column divides by the fitted air dose, so it is a ratio of fit to fit. The
          // spec column divides by the table's air dose, because its scattered part was scaled
          // from that dose. Without windows it prints 0.
          std::snprintf(
              buffer, sizeof buffer, " | %-7s %6.3f %6.3f %6.3f", "",
              kRadPerGray * (unc + mc) / (airUnc + airMc),
              kRadPerGray * (unc + fit) / (airUnc + airFit),
              windows.empty() ? 0.0 : kRadPerGray * (unc + spectrumScattered) / (airUnc + airMc));
          text += buffer;
        }
        text += "\n";
      }
    }
  }
  if (!windows.empty()) {
    text += "\n# Scattered spectrum at the detector: share of the scattered air dose per energy "
            "window (%),\n# and the fluence-to-quantity ratios of the window (Sv/Gy) at its "
            "logarithmic middle.\n";
    for (std::size_t e = 0; e < airTable.energies.size(); ++e) {
      const double E0 = airTable.energies[e];
      std::vector<std::size_t> ks;
      // The nearest table distance is chosen by ratio, through the logarithm, so a listing
      // distance need not be on the grid.
      for (double want : kSpectrumDistances) {
        std::size_t best = 0;
        for (std::size_t k = 0; k < airTable.distances.size(); ++k) {
          if (std::fabs(std::log(airTable.distances[k] / want)) <
              std::fabs(std::log(airTable.distances[best] / want))) {
            best = k;
          }
        }
        ks.push_back(best);
      }
      std::snprintf(buffer, sizeof buffer, "\n# E0 = %g MeV\n%10s %10s", E0, "from(MeV)",
                    "to(MeV)");
      text += buffer;
      for (std::size_t k : ks) {
        std::snprintf(buffer, sizeof buffer, " %8.0fm", airTable.distances[k]);
        text += buffer;
      }
      std::snprintf(buffer, sizeof buffer, " %8s %8s %8s\n", "H*/D", "E_AP/D", "E_ISO/D");
      text += buffer;
      std::vector<double> sums(ks.size(), 0.0);
      // The totals need a pass of their own: a window's share can be printed only when the sum
      // over the windows is known.
      for (const Window& w : windows) {
        for (std::size_t i = 0; i < ks.size(); ++i) {
          sums[i] += LinearDirectionIntegral(w.table, e, ks[i]);
        }
      }
      for (const Window& w : windows) {
        const double top = std::min(w.high, E0);
        if (top < w.low) {
          continue;
        }
        // The window's own limits are printed, although the ratios in this row are taken at the
        // middle of the part below the source energy.
        std::snprintf(buffer, sizeof buffer, "%10.4g %10.4g", w.low, w.high);
        text += buffer;
        for (std::size_t i = 0; i < ks.size(); ++i) {
          // With no scattered dose at this distance the share is 0 instead of a division by zero.
          const double share =
              sums[i] > 0 ? LinearDirectionIntegral(w.table, e, ks[i]) / sums[i] : 0;
          std::snprintf(buffer, sizeof buffer, " %9.2f", 100.0 * share);
          text += buffer;
        }
        const double mid = std::sqrt(w.low * top);
        for (const Quantity& Q : quantities) {
          std::snprintf(buffer, sizeof buffer, " %8.3f",
                        kRadPerGray * Q.response->At(mid) / airResponse.At(mid));
          text += buffer;
        }
        text += "\n";
      }
    }
  }
  // Binary mode keeps the line ends as they are in the text on every platform. The result of
  // fclose is checked as well, since buffered text may reach the disk only then and a full disk
  // would show up there.
  std::FILE* file = std::fopen(o.out.c_str(), "wb");
  if (file == nullptr || std::fputs(text.c_str(), file) < 0 || std::fclose(file) != 0) {
    std::fprintf(stderr, "talmero-lbrf ratios: cannot write %s.\n", o.out.c_str());
    return 1;
  }
  std::printf("wrote %s\n", o.out.c_str());
  return 0;
}

// The options are bound to the fields of `o` by reference, so `o` must outlive the parsing, and
// its defaults must be in place before this call for the help text to show them. The values are
// ready for WriteQuantityRatios only after the parse.
void AddQuantityRatioOptions(CLI::App& app, QuantityRatioOptions& o) {
  app.add_option("--air", o.airTable, "air-dose response table at the check energies")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--h10", o.h10Table, "H*(10) table of the same run (simulate --quantity h10)")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--effective-ap", o.apTable, "effective dose AP table of the same run")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--effective-iso", o.isoTable, "effective dose ISO table of the same run")
      ->required()
      ->check(CLI::ExistingFile);
  // Not required: without it the spec columns are 0 and the spectrum listing is left out.
  app.add_option("--spectrum", o.spectrumTables,
                 "air-dose tables of energy windows that tile the spectrum (simulate "
                 "--energy-window); may be repeated")
      ->check(CLI::ExistingFile);
  // The folders are not checked during parsing; a missing one is reported when its files are read.
  app.add_option("--coefficients", o.coefficientFolder,
                 "folder of the air-dose coefficient files, with the quantities' files in its "
                 "subfolders h10, effective-ap, effective-iso")
      ->capture_default_str();
  app.add_option("--data", o.dataFolder, "folder of the cross-section data")->capture_default_str();
  app.add_option("--conversion-data", o.conversionFolder,
                 "folder of the ICRP conversion coefficient tables")
      ->capture_default_str();
  app.add_option("--out", o.out, "file written")->capture_default_str();
}

}  // namespace talmero::lbrf
