// Uncollided dose Du = E (mu_en/rho) exp(-t) / (4 pi x^2), t = mu x with mu of
// the cross sections the response was made from (coherent scattering
// included, as in the program's attenuation table of air); scattered dose Ds
// the direction integral of R over the sphere (the dose check's rule). The
// ratio (Du + Ds) / (B(t) Du). For the record also the G-P convention without
// coherent scattering: t' = mu' x, ratio' = (Du + Ds) / (B(t') Du').
#include "tools/lbrf/fit/sum_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/slab_buildup.h"
#include "tools/lbrf/fit/direction_integral.h"
#include "tools/lbrf/fit/dose_check.h"

namespace talmero::lbrf {

namespace {

// Tests the response against an independent total: uncollided plus scattered dose of a point
// source, divided by the buildup factor times the uncollided dose. For each table energy the
// attenuation and buildup data are looked up once, then each distance inside the thickness range
// yields a deviation from 1 that is printed and fed to running maxima per energy and overall. The
// fitted files, when given, go through the same arithmetic with only the scattered part replaced,
// so their columns compare directly with the table's.
constexpr double kPi = 3.14159265358979323846;
constexpr double kLowestEnergy = 0.099;   // MeV, 0.1 with the grid's float rounding
constexpr double kHighestEnergy = 10.01;  // MeV
constexpr double kLeastThickness = 1.0;   // mean free paths
constexpr double kLargestThickness = 20.0;
constexpr double kLargestDistance = 3000.0 * (1.0 + 1.0e-9);  // m
// The summary also gives the largest deviation where the table's scattered
// dose is this precise (errors of the angles added).
constexpr double kPreciseDose = 0.03;

// Running maximum of the size of a deviation, with the distance where it occurred. The sign is
// dropped, the first of equal values is kept, and a NaN never replaces the value because the
// comparison is false.
struct Largest {
  double value = 0.0;
  double x = 0.0;
  void Take(double deviation, double distance) {
    if (std::fabs(deviation) > value) {
      value = std::fabs(deviation);
      x = distance;
    }
  }
};

}  // namespace

std::string SumRuleText(const PhysicsTables& physics, const ResponseTable& table,
                        const LbrfTables* fitted, const std::string& tableName,
                        const std::string& fittedName) {
  // The formatted lines are cut to this size by snprintf, so the table and file names, whose
  // length is not bounded, are appended as strings instead.
  char buffer[400];
  std::string text;
  std::snprintf(buffer, sizeof buffer,
                "# Point-source sum rule in infinite dry air (%.4f g/cm3).\n", physics.density);
  text += buffer;
  text += "# Table: " + tableName + "\n";
  if (fitted != nullptr) {
    text += "# Fitted: " + fittedName + " (evaluated as the program evaluates them)\n";
  }
  text +=
      "# Du = E (mu_en/rho) exp(-t) / (4 pi x^2), t = mu x (mu with coherent scattering, as the\n"
      "#   program's attenuation table of air); Ds = (1/4 pi) integral of R over all directions\n"
      "#   (ln R linear in phi between the table's angles, continued from the end pairs).\n"
      "# ratio = (Du + Ds) / (B(t) Du), B from the G-P coefficients of air (material 1).\n"
      "# G-P convention (for the record): t' without coherent scattering, (Du + Ds) / (B(t') "
      "Du').\n"
      "# err: relative error of Ds of the table (errors of the angles added, an upper bound).\n"
      "# Goals: the table within 5 %, the fitted files within 10 %; '*' marks a point outside.\n";
  std::snprintf(buffer, sizeof buffer, "%9s %8s %6s %9s %8s %7s %8s %8s %8s\n", "E(MeV)", "x(m)",
                "t", "B(t)", "table", "err(%)", "fitted", "GP tab.", "GP fit");
  text += buffer;
  Largest allTable, allFit;
  std::size_t points = 0, tableOutside = 0, fitOutside = 0;
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    const double E = table.energies[e];
    if (E < kLowestEnergy || E > kHighestEnergy) {
      continue;
    }
    const AirData& air = physics.air;
    // The position in the energy grid is found once and reused for the reads of the attenuation
    // and dose data below.
    const EnergyNode n = air.Locate(E);
    // Density times the mass coefficient gives 1/cm, which is why the distances are turned from m
    // into cm before they are multiplied by it.
    const double mu = physics.density * air.At(air.total, n);  // 1/cm
    // Leaving out coherent scattering makes this the smaller coefficient, so the thickness t' of
    // the G-P convention is below t at the same distance.
    const double muNoCoherent = mu - physics.density * air.At(air.coherent, n);
    const double doseFactor = air.At(air.doseFactor, n);
    const GpParameters gp = InterpolateGpParameters(1, E);
    Largest energyTable, energyFit, preciseTable, preciseFit, energyTableGp, energyFitGp;
    double preciseReach = 0.0;
    // Goes false at the first counted distance whose table error reaches the limit and stays
    // false, even if a later error is smaller. The precise range is therefore one unbroken run,
    // and `preciseReach` is the thickness at its end.
    bool precise = true;
    for (std::size_t k = 0; k < table.distances.size(); ++k) {
      const double x = table.distances[k];
      const double xcm = 100.0 * x;
      const double t = mu * xcm;
      if (t < kLeastThickness || t > kLargestThickness || x > kLargestDistance) {
        continue;
      }
      const double scattered = TableDirectionIntegral(table, e, k, PointSource());
      // Written as a negated comparison so that a NaN is skipped as well as zero; the next step
      // divides by this value.
      if (!(scattered > 0.0)) {
        continue;
      }
      // The flag asks for the integral with the errors added; its quotient with the plain
      // integral, less 1, is the relative error. Integrals of 1.02 and 1.00, for example, give
      // 0.02, printed as 2 per cent.
      const double error =
          TableDirectionIntegral(table, e, k, PointSource(), true) / scattered - 1.0;
      const double geometric = 1.0 / (4.0 * kPi * xcm * xcm);
      const double uncollided = doseFactor * std::exp(-t) * geometric;
      const double tNoCoherent = muNoCoherent * xcm;
      const double uncollidedNoCoherent = doseFactor * std::exp(-tNoCoherent) * geometric;
      const double B = GpBuildupFactor(gp, t);
      const double BNoCoherent = GpBuildupFactor(gp, tNoCoherent);
      // Held as a deviation from 1, with the 1 added back for printing. If the scattered dose is 3
      // times the uncollided and B is 3.8, then 4 / 3.8 - 1 = 0.053, which is above 0.05: the line
      // shows 1.0526 with a '*' and counts as outside.
      const double ratio = (uncollided + scattered) / (B * uncollided) - 1.0;
      // Only the denominator changes convention. The numerator is the same total dose as above, so
      // the two ratios differ just through B(t') and the uncollided dose at t'.
      const double ratioGp = (uncollided + scattered) / (BNoCoherent * uncollidedNoCoherent) - 1.0;
      ++points;
      const bool tableOut = std::fabs(ratio) > kSumRuleTableLimit;
      // The bool adds 0 or 1 to the count.
      tableOutside += tableOut;
      energyTable.Take(ratio, x);
      energyTableGp.Take(ratioGp, x);
      allTable.Take(ratio, x);
      precise = precise && error < kPreciseDose;
      if (precise) {
        preciseReach = t;
        preciseTable.Take(ratio, x);
      }
      std::snprintf(buffer, sizeof buffer, "%9.4g %8.1f %6.2f %9.4g %7.4f%s %7.2f", E, x, t, B,
                    1.0 + ratio, tableOut ? "*" : " ", 100.0 * error);
      text += buffer;
      // The first half of the line is already in the text; this branch adds the columns from the
      // fitted files, the other one dashes in their place, so the line keeps its columns either
      // way.
      if (fitted != nullptr) {
        const double scatteredFit =
            ProgramDirectionIntegral(*fitted, E, x, PointSource(), table.angles);
        const double ratioFit = (uncollided + scatteredFit) / (B * uncollided) - 1.0;
        const double ratioFitGp =
            (uncollided + scatteredFit) / (BNoCoherent * uncollidedNoCoherent) - 1.0;
        const bool fitOut = std::fabs(ratioFit) > kSumRuleFitLimit;
        fitOutside += fitOut;
        energyFit.Take(ratioFit, x);
        energyFitGp.Take(ratioFitGp, x);
        allFit.Take(ratioFit, x);
        // The table's error decides here too, so the two figures for the precise range cover the
        // same distances.
        if (precise) {
          preciseFit.Take(ratioFit, x);
        }
        std::snprintf(buffer, sizeof buffer, " %7.4f%s %8.4f %8.4f\n", 1.0 + ratioFit,
                      fitOut ? "*" : " ", 1.0 + ratioGp, 1.0 + ratioFitGp);
      } else {
        std::snprintf(buffer, sizeof buffer, " %8s %8.4f %8s\n", "-", 1.0 + ratioGp, "-");
      }
      text += buffer;
    }
    // Without fitted files the fitted figures in this summary are the initial zeros of their
    // maxima, not results.
    std::snprintf(
        buffer, sizeof buffer,
        "# E = %g MeV: largest |ratio - 1| table %.3f (at %.0f m), fitted %.3f (at %.0f m);"
        "\n#   from t = 1 to %.1f, where err stays below 3 %%: table %.3f, fitted %.3f;"
        "\n#   G-P convention: table %.3f (at %.0f m), fitted %.3f (at %.0f m)\n",
        E, energyTable.value, energyTable.x, energyFit.value, energyFit.x, preciseReach,
        preciseTable.value, preciseFit.value, energyTableGp.value, energyTableGp.x,
        energyFitGp.value, energyFitGp.x);
    text += buffer;
  }
  std::snprintf(buffer, sizeof buffer,
                "# Summary over %zu points: table largest |ratio - 1| %.3f, %zu outside 5 %%;"
                " fitted largest %.3f, %zu outside 10 %%.\n",
                points, allTable.value, tableOutside, allFit.value, fitOutside);
  text += buffer;
  return text;
}

}  // namespace talmero::lbrf
