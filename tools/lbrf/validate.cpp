// Checks of the simulated line-beam response of air, each written to its own
// text file in the output folder:
//   single-scattering.txt  the Monte Carlo's analog first collision against
//                          the quadrature of single scattering along the beam;
//   sum-rule.txt           (1/2) integral R sin(phi) dphi against (B - 1) times
//                          the uncollided dose, B the G-P buildup factor of air;
//   statistics.txt         the relative errors of the response table;
//   bremsstrahlung.txt     the response with and without the bremsstrahlung of
//                          secondary electrons (when a table without it is given);
//   energy-absorption.txt  mu_en/rho of air above 20 MeV and its join at 20 MeV;
//   second-scatter.txt     the twice-scattered response near 10 m by quadrature,
//                          by Monte Carlo and in the table (second_scatter_check.h).
#include "validate.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "physics/lbrf_tables.h"
#include "response_table.h"
#include "tools/lbrf/fit/coefficient_file.h"
#include "tools/lbrf/fit/sum_rule.h"
#include "tools/lbrf/option_checks.h"
#include "tools/lbrf/response_simulation.h"
#include "tools/lbrf/second_scatter_check.h"
#include "transport/first_collision.h"
#include "transport/physics_tables.h"

namespace talmero::lbrf {
namespace {

// Writes a set of text reports that compare a stored response table, and fresh simulations, with
// independent calculations. ValidateResponse builds the physics tables and reads the response
// table once, then passes both by const reference through the checks. Each check opens its own
// report and returns false when it cannot do its work, which stops the checks after it. The
// numbers themselves are left to the reader: in the checks defined here a large deviation is
// printed, not turned into a failure.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// File output that remembers a failure.
struct Report {
  // Owned by this object and closed in the destructor, so each early return of a check still
  // closes its report. Null means that the file could not be opened.
  std::FILE* file = nullptr;
  explicit Report(const std::string& path) : file(std::fopen(path.c_str(), "wb")) {}
  ~Report() {
    if (file != nullptr) {
      std::fclose(file);
    }
  }
  // A copy would hold the same FILE pointer and close it a second time.
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  bool ok() const {
    return file != nullptr;
  }
};

// ---- check 1: single scattering ------------------------------------------------

[[nodiscard]] bool CheckSingleScattering(const ValidateOptions& o, const PhysicsTables& physics) {
  // This check runs its own simulation on a small grid, so it does not depend on the grid or the
  // contents of the table being validated. The seed is not set here and keeps the default of
  // SimulationOptions; the report header prints it.
  SimulationOptions s;
  s.dataFolder = o.dataFolder;
  s.energies = {0.1, 1.0, 10.0};
  s.angles = {5.0, 15.0, 45.0, 90.0, 135.0, 170.0};
  s.distances = {2.0, 5.0, 10.0, 20.0, 50.0, 100.0};
  s.histories = o.histories;
  s.threads = o.threads;
  // Asks for the analog tally that is read below from extras. It shares the index of the table, so
  // one i addresses the quadrature value, the tally and its error.
  s.analogFirstCollision = true;
  s.progress = true;
  ResponseTable table;
  SimulationExtras extras;
  std::string error;
  if (!SimulateResponse(s, table, extras, error)) {
    std::fprintf(stderr, "talmero-lbrf validate: %s\n", error.c_str());
    return false;
  }
  Report out(o.outFolder + "/single-scattering.txt");
  if (!out.ok()) {
    return false;
  }
  std::FILE* f = out.file;
  std::fprintf(
      f,
      "# Single scattering: analog first collision of the Monte Carlo (MC) against the quadrature\n"
      "# of single scattering along the beam (Q), rad per photon along the beam.\n"
      "# %zu histories per energy, seed %llu. z = (MC - Q) / sigma_MC.\n"
      "# Quadrature convergence: Q2 with twice the panels; dQ = Q2/Q - 1.\n",
      o.histories, static_cast<unsigned long long>(s.seed));
  std::fprintf(f, "%9s %7s %8s %13s %13s %8s %7s %10s\n", "E(MeV)", "phi", "x(m)", "Q", "MC",
               "err(%)", "z", "dQ");
  int within2 = 0, within3 = 0, count = 0;
  double maxZ = 0, chi2 = 0, maxQuadratureChange = 0;
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    for (std::size_t a = 0; a < table.angles.size(); ++a) {
      for (std::size_t k = 0; k < table.distances.size(); ++k) {
        const std::size_t i = table.Index(e, a, k);
        const double q = table.singleScattered[i];
        const double mc = extras.analogFirst[i];
        const double sigma = extras.analogFirstError[i];
        // Both are divisors below. Writing the tests as negated comparisons also drops NaN. Points
        // left out here do not enter the count or the summary.
        if (!(q > 0) || !(sigma > 0)) {
          continue;
        }
        // The quadrature is repeated with 80 panels per side to show how far Q itself can be
        // trusted. Table distances are in metres and the function takes centimetres, hence the
        // factor 100.
        const double q2 = FirstCollisionResponse(physics, table.energies[e], table.angles[a],
                                                 100.0 * table.distances[k], 80);
        // sigma is an absolute error, in the units of the response. For Q = 1.00, MC = 1.03 and
        // sigma = 0.02, z is 1.5: the point counts in both within2 and within3 and adds 2.25 to
        // chi2. With unbiased, normally distributed errors about 95 % of the points fall within 2,
        // and chi2 per point comes out near 1.
        const double z = (mc - q) / sigma;
        ++count;
        within2 += std::fabs(z) <= 2.0 ? 1 : 0;
        within3 += std::fabs(z) <= 3.0 ? 1 : 0;
        maxZ = std::max(maxZ, std::fabs(z));
        chi2 += z * z;
        maxQuadratureChange = std::max(maxQuadratureChange, std::fabs(q2 / q - 1.0));
        std::fprintf(f, "%9.4g %7.1f %8.1f %13.5e %13.5e %8.2f %7.2f %10.2e\n", table.energies[e],
                     table.angles[a], table.distances[k], q, mc, 100.0 * sigma / mc, z,
                     q2 / q - 1.0);
      }
    }
  }
  // The divisor is at least 1, so a run in which every point was skipped prints zeros instead of
  // dividing by zero.
  std::fprintf(f,
               "# Summary: %d points; |z| <= 2 at %d (%.0f %%), |z| <= 3 at %d, largest |z| %.2f, "
               "chi2/point %.2f;\n"
               "# largest quadrature change on doubling the panels %.1e.\n",
               count, within2, 100.0 * within2 / std::max(count, 1), within3, maxZ,
               chi2 / std::max(count, 1), maxQuadratureChange);
  std::fprintf(stderr,
               "single scattering: %d points, |z| <= 2 at %d, largest |z| %.2f, chi2/point %.2f\n",
               count, within2, maxZ, chi2 / std::max(count, 1));
  return true;
}

// ---- check 2: sum rule ---------------------------------------------------------

// The table's and, where the coefficient files are found, the fitted files'
// total point-source dose against the G-P buildup factor of air.
[[nodiscard]] bool CheckSumRule(const ValidateOptions& o, const PhysicsTables& physics,
                                const ResponseTable& t) {
  Report out(o.outFolder + "/sum-rule.txt");
  if (!out.ok()) {
    return false;
  }
  LbrfTables fitted;
  // The fitted files are optional. An empty folder name skips the read, and a failed read is not
  // an error: the null pointer below then leaves the sum rule with the table alone.
  const bool haveFitted =
      !o.coefficientFolder.empty() && ReadCoefficientFiles(o.coefficientFolder, fitted);
  const std::string text = SumRuleText(physics, t, haveFitted ? &fitted : nullptr, o.table,
                                       o.coefficientFolder + "/LOWGAM.DAT and HIGHGAM.DAT");
  // fputs returns a negative value on failure, which becomes the result of the check.
  return std::fputs(text.c_str(), out.file) >= 0;
}

// ---- check 3: statistics -------------------------------------------------------

[[nodiscard]] bool CheckStatistics(const ValidateOptions& o, const PhysicsTables& physics,
                                   const ResponseTable& t) {
  Report out(o.outFolder + "/statistics.txt");
  if (!out.ok()) {
    return false;
  }
  std::FILE* f = out.file;
  std::fprintf(
      f,
      "# Relative standard errors of the simulated response (%s).\n"
      "# %s\n"
      "# For each energy and angle: x2 (m), the largest distance up to which every value has a\n"
      "# relative error below 2 %% (from the first distance on); the largest error up to 300 m,\n"
      "# 1000 m and 3000 m ('-' where not scored); and, in the fit range (2 m to 15 mean free\n"
      "# paths at the source energy, at most 3000 m), the number of values below 2 %% out of all,\n"
      "# and the largest distance with an error below 2 %%.\n",
      o.table.c_str(), t.provenance.c_str());
  std::fprintf(f, "%9s %7s %9s %9s %9s %9s %9s %9s\n", "E(MeV)", "phi", "x2(m)", "e<=300",
               "e<=1000", "e<=3000", "n<2%", "xmax<2%");
  for (std::size_t e = 0; e < t.energies.size(); ++e) {
    // The inverse of density times mass attenuation coefficient is a length in centimetres, and
    // 0.01 turns it into metres. A coefficient of 0.0001 per cm gives a mean free path of 100 m,
    // so the fit range would end at 1500 m.
    const double mfp = 0.01 / (physics.density * physics.air.At(physics.air.total,
                                                                physics.air.Locate(t.energies[e])));
    // The small factor keeps a grid distance that equals the limit inside the range despite
    // rounding. The lower limit of 2 m has a matching tolerance below.
    const double fitUpper = std::min(3000.0, 15.0 * mfp) * 1.000001;
    // Starts above any real distance so that the first angle replaces it. At the end it holds the
    // shortest reach among the angles, the distance up to which all of them are good.
    double reachAll = 1e300;
    int goodAll = 0, allAll = 0;
    for (std::size_t a = 0; a < t.angles.size(); ++a) {
      double reach = 0;
      // Once set, it stays set for this angle, so reach covers only an unbroken run from the first
      // distance. With errors of 1, 1.5, 3 and 1 % at 1, 2, 5 and 10 m, reach stops at 2 m, while
      // farthestGood still becomes 10 m and the fit range counts 2 good values of 3.
      bool broken = false;
      double worst[3] = {0, 0, 0};
      bool scored[3] = {false, false, false};
      const double limits[3] = {300.0, 1000.0, 3000.0};
      int good = 0, all = 0;
      double farthestGood = 0;
      for (std::size_t k = 0; k < t.distances.size(); ++k) {
        const std::size_t i = t.Index(e, a, k);
        // A value that is not positive ends the run but is otherwise passed over: it enters
        // neither the worst errors nor the total of the fit range.
        if (!(t.value[i] > 0)) {
          broken = true;
          continue;
        }
        const double err = t.relativeError[i];
        if (!broken && err < 0.02) {
          reach = t.distances[k];
        } else {
          broken = true;
        }
        // The limits are nested, so an error at 200 m counts towards all three columns and one at
        // 500 m towards the last two.
        for (int l = 0; l < 3; ++l) {
          if (t.distances[k] <= limits[l] * 1.0001) {
            worst[l] = std::max(worst[l], err);
            scored[l] = true;
          }
        }
        if (t.distances[k] >= 2.0 * 0.999999 && t.distances[k] <= fitUpper) {
          ++all;
          if (err < 0.02) {
            ++good;
            farthestGood = t.distances[k];
          }
        }
      }
      reachAll = std::min(reachAll, reach);
      goodAll += good;
      allAll += all;
      std::fprintf(f, "%9.4g %7.1f %9.1f", t.energies[e], t.angles[a], reach);
      for (int l = 0; l < 3; ++l) {
        // A dash means that no positive value was found up to this limit. It is kept apart from a
        // worst error of zero.
        if (scored[l]) {
          std::fprintf(f, " %8.2f%%", 100.0 * worst[l]);
        } else {
          std::fprintf(f, " %9s", "-");
        }
      }
      std::fprintf(f, " %5d/%-3d %9.1f\n", good, all, farthestGood);
    }
    std::fprintf(f,
                 "# E = %g MeV: every angle below 2 %% up to %.1f m; in the fit range (2 m to %.0f "
                 "m) %d of %d "
                 "values below 2 %%\n",
                 t.energies[e], reachAll, fitUpper, goodAll, allAll);
  }
  return true;
}

// ---- bremsstrahlung ------------------------------------------------------------

[[nodiscard]] bool CheckBremsstrahlung(const ValidateOptions& o, const ResponseTable& with) {
  ResponseTable without;
  // The second table is read before the report is opened, so an unreadable one leaves an existing
  // bremsstrahlung.txt untouched.
  if (!ReadResponseTable(o.noBremsstrahlungTable, without)) {
    std::fprintf(stderr, "talmero-lbrf validate: cannot read %s.\n",
                 o.noBremsstrahlungTable.c_str());
    return false;
  }
  Report out(o.outFolder + "/bremsstrahlung.txt");
  if (!out.ok()) {
    return false;
  }
  std::FILE* f = out.file;
  std::fprintf(
      f,
      "# Effect of the bremsstrahlung of secondary electrons: R with / R without.\n"
      "# with:    %s\n# without: %s\n"
      "# Ratio and its relative error (both tables' errors combined); columns are distances (m).\n",
      with.provenance.c_str(), without.provenance.c_str());
  const double shown[] = {1.0, 10.0, 100.0, 300.0, 1000.0, 3000.0};
  for (std::size_t e = 0; e < with.energies.size(); ++e) {
    // The size of the list stands for "not found". Energies are matched by value, to one part in a
    // million, because the two tables may hold them at different positions.
    std::size_t ew = without.energies.size();
    for (std::size_t j = 0; j < without.energies.size(); ++j) {
      if (std::fabs(without.energies[j] / with.energies[e] - 1.0) < 1e-6) {
        ew = j;
      }
    }
    // Angles and distances must be identical, since the same a and k index both tables below. An
    // energy without a partner is left out of the report and does not fail the check.
    if (ew == without.energies.size() || without.angles != with.angles ||
        without.distances != with.distances) {
      continue;
    }
    std::fprintf(f, "E = %g MeV\n%7s", with.energies[e], "phi");
    std::vector<std::size_t> columns;
    for (double x : shown) {
      std::size_t best = 0;
      for (std::size_t k = 0; k < with.distances.size(); ++k) {
        // Nearness is judged by ratio, not by difference. For x = 10 and grid distances 5 and 16,
        // the ratios are 2 and 1.6, so 16 is chosen although 5 is closer in metres. On a tie the
        // earlier distance stays. The heading shows the grid distance used, not the one asked for.
        if (std::fabs(std::log(with.distances[k] / x)) <
            std::fabs(std::log(with.distances[best] / x))) {
          best = k;
        }
      }
      columns.push_back(best);
      std::fprintf(f, " %15.0f", with.distances[best]);
    }
    std::fprintf(f, "\n");
    double sum = 0;
    int count = 0;
    for (std::size_t a = 0; a < with.angles.size(); ++a) {
      std::fprintf(f, "%7.1f", with.angles[a]);
      for (std::size_t k : columns) {
        const std::size_t i = with.Index(e, a, k);
        const std::size_t j = without.Index(ew, a, k);
        if (with.value[i] > 0 && without.value[j] > 0) {
          const double ratio = with.value[i] / without.value[j];
          // The relative errors are added in quadrature, as for independent runs: 3 % and 4 % give
          // 5 %.
          const double err = std::hypot(with.relativeError[i], without.relativeError[j]);
          std::fprintf(f, " %8.3f +-%4.1f%%", ratio, 100.0 * err);
          // Noisy ratios are still printed but kept out of the mean, which is unweighted and would
          // otherwise be pulled by them.
          if (err < 0.05) {
            sum += ratio;
            ++count;
          }
        } else {
          std::fprintf(f, " %15s", "-");
        }
      }
      std::fprintf(f, "\n");
    }
    std::fprintf(f,
                 "# E = %g MeV: mean ratio over the entries above with error below 5 %%: %.3f (%d "
                 "entries)\n",
                 with.energies[e], count > 0 ? sum / count : 0.0, count);
  }
  return true;
}

// ---- energy absorption above 20 MeV -------------------------------------------

[[nodiscard]] bool WriteEnergyAbsorption(const ValidateOptions& o, const PhysicsTables& physics) {
  Report out(o.outFolder + "/energy-absorption.txt");
  if (!out.ok()) {
    return false;
  }
  const AirData& air = physics.air;
  std::FILE* f = out.file;
  std::fprintf(
      f,
      "# mu_en/rho of dry air used for the dose (cm2/g). To 20 MeV: Hubbell-Seltzer table, "
      "log-log.\n"
      "# Above: mu_tr/rho from the XCOM partials (incoherent x Klein-Nishina mean energy-transfer\n"
      "# fraction, pair x (1 - 2 m c^2 / E), photoelectric x 1) less the radiative loss of the\n"
      "# secondary electrons (ESTAR radiation yield: energy-weighted over the Compton recoil "
      "spectrum;\n"
      "# at (E - 2 m c^2)/2 for pair electrons), scaled to join the table at 20 MeV.\n"
      "# At 20 MeV: table %.5f, derived %.5f (derived/table - 1 = %+.2f %%); scale factor %.5f.\n",
      air.tabulatedEnergyAbsorptionAt20, air.derivedEnergyAbsorptionAt20,
      100.0 * (air.derivedEnergyAbsorptionAt20 / air.tabulatedEnergyAbsorptionAt20 - 1.0),
      air.tabulatedEnergyAbsorptionAt20 / air.derivedEnergyAbsorptionAt20);
  std::fprintf(f, "%9s %12s %12s\n", "E(MeV)", "mu/rho", "mu_en/rho");
  // The energies run across 20 MeV so that both sides of the join can be compared in one column.
  for (double E : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0, 40.0, 50.0, 70.0, 100.0}) {
    const EnergyNode n = air.Locate(E);
    std::fprintf(f, "%9.4g %12.5f %12.5f\n", E, air.At(air.total, n),
                 air.At(air.energyAbsorption, n));
  }
  return true;
}

}  // namespace

void AddValidateOptions(CLI::App& app, ValidateOptions& o) {
  // Replaces any thread count already in o. hardware_concurrency may return 0 when the number is
  // unknown, hence the lower bound of 1.
  o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The options are bound to the fields of o, which must outlive the parsing. capture_default_str
  // records the value held at this moment, so defaults have to be in place before this function is
  // called.
  app.add_option("--table", o.table, "response table checked")->capture_default_str();
  app.add_option("--no-bremsstrahlung-table", o.noBremsstrahlungTable,
                 "the same response simulated without bremsstrahlung (adds bremsstrahlung.txt)");
  app.add_option("--data", o.dataFolder, "folder of the cross-section data")->capture_default_str();
  app.add_option("--out", o.outFolder, "folder that receives the checks")->capture_default_str();
  app.add_option("--coefficients", o.coefficientFolder,
                 "folder of LOWGAM.DAT and HIGHGAM.DAT whose point-source dose the sum rule "
                 "also checks (empty: the table only)")
      ->capture_default_str();
  app.add_option("--histories", o.histories,
                 "histories per energy of the single-scattering and second-scatter checks")
      ->check(WholeNumberAtLeast(2))
      ->capture_default_str();
  app.add_option("--threads", o.threads, "worker threads (default: all hardware threads)")
      ->check(WholeNumberFromTo(1, 1024));
  // The name after the exclamation mark is the negated form: giving it stores false in the same
  // field.
  app.add_flag("--single-scattering,!--skip-single-scattering", o.singleScattering,
               "run the single-scattering check (its own simulation), or leave it out")
      ->capture_default_str();
  app.add_flag("--second-scatter,!--skip-second-scatter", o.secondScatter,
               "run the second-scatter check (quadrature and its own simulation), or leave it out")
      ->capture_default_str();
}

int ValidateResponse(const ValidateOptions& o) {
  PhysicsTables physics;
  std::string error;
  // Both inputs are loaded before the first report is opened, so a failure here changes nothing in
  // the output folder.
  if (!BuildPhysicsTables(o.dataFolder, 0.0012, physics, error)) {
    std::fprintf(stderr, "talmero-lbrf validate: %s\n", error.c_str());
    return 1;
  }
  ResponseTable table;
  if (!ReadResponseTable(o.table, table)) {
    std::fprintf(stderr, "talmero-lbrf validate: cannot read %s.\n", o.table.c_str());
    return 1;
  }
  // The chain stops at the first false, so reports of later checks keep whatever an earlier run
  // wrote. These three run no simulation of their own; the steps that may do so come last.
  bool ok = WriteEnergyAbsorption(o, physics) && CheckSumRule(o, physics, table) &&
            CheckStatistics(o, physics, table);
  if (ok && !o.noBremsstrahlungTable.empty()) {
    ok = CheckBremsstrahlung(o, table);
  }
  if (ok && o.singleScattering) {
    ok = CheckSingleScattering(o, physics);
  }
  if (ok && o.secondScatter) {
    ok = CheckSecondScatter(o, physics, table);
  }
  // Reached after a failure of any check, so a more specific message may already have been
  // printed.
  if (!ok) {
    std::fprintf(stderr, "talmero-lbrf validate: cannot write the checks to %s.\n",
                 o.outFolder.c_str());
    return 1;
  }
  return 0;
}

}  // namespace talmero::lbrf
