// Validation reports of the adjoint response (see the header).
#include "adjoint_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/slab_buildup.h"
#include "transfer_kernel.h"

namespace talmero::lbrf::adjoint {
namespace {

// Turns finished response tables into two plain-text reports and runs no transport itself. The
// first report matches grid points of the adjoint and Monte Carlo tables by energy, depth and
// angle, prints ratio statistics for each pair of energy and depth, and then pools the ratios over
// energies for each depth. The second sets uncollided dose plus scattered scalar flux against a
// buildup factor. Attenuation coefficients are per cm while table distances are in metres, so both
// reports convert by 100.
constexpr double kPi = 3.14159265358979323846;
const double kMeanFreePaths[] = {1, 2, 5, 10, 15, 20};

// Each value arrives as a double, so counts need conversions such as %5.0f and never %d. Trailing
// arguments that the format does not use are ignored, and a result beyond 159 characters is cut
// rather than overrunning the buffer.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0,
                   double e = 0) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e);
  return buffer;
}

// Grid distance nearest to x (m), or -1 if none within 10 %.
int NearestDistance(const ResponseTable& table, double x) {
  int best = -1;
  // The gap is measured in the logarithm, so the window is symmetric as a ratio: for x = 100 m it
  // accepts distances between about 90.9 and 110 m. The strict comparison below keeps the first of
  // two equally near distances.
  double gap = std::log(1.1);
  for (std::size_t k = 0; k < table.distances.size(); ++k) {
    const double g = std::fabs(std::log(table.distances[k] / x));
    if (g < gap) {
      gap = g;
      best = static_cast<int>(k);
    }
  }
  return best;
}

// Results of one depth pooled over the energies: the ratios themselves and how many of them agree
// within two sigma.
struct Band {
  std::vector<double> ratio;
  int within = 0;
};

}  // namespace

std::string CompareWithMonteCarlo(const ResponseTable& ad, const ResponseTable& mc,
                                  const PhysicsTables& t, const std::string& adjointName,
                                  const std::string& monteCarloName) {
  std::string out =
      "# Adjoint (" + adjointName + ") against Monte Carlo (" + monteCarloName + ").\n";
  out += "# At the grid distance nearest to n mean free paths of the source energy: the ratio "
         "adjoint / Monte Carlo\n"
         "# over the angles where the Monte Carlo value is precise (relative error at most 3 %, 5 "
         "% beyond 120\n"
         "# degrees): median [smallest, largest], the number of such angles, and how many of them "
         "agree within\n"
         "# twice the combined error sqrt(mc^2 + adjoint^2) (the adjoint's error is its "
         "discretisation estimate).\n"
         "#   E(MeV)   n    x(m)  median  [  min,   max]  angles  within\n";
  std::vector<Band> bands(std::size(kMeanFreePaths));
  for (std::size_t e = 0; e < ad.energies.size(); ++e) {
    // Energies are matched by exact equality, so a value that differs in its last bit counts as
    // absent and its energy is left out of the report.
    const auto found = std::find(mc.energies.begin(), mc.energies.end(), ad.energies[e]);
    if (found == mc.energies.end()) {
      continue;
    }
    const std::size_t me = static_cast<std::size_t>(found - mc.energies.begin());
    // The total coefficient is per cm: 1e-4 per cm gives 1e4 cm, which the division by 100 turns
    // into 100 m.
    const double mfp = 1.0 / AttenuationAt(t, ad.energies[e]).total / 100.0;  // m
    for (std::size_t b = 0; b < std::size(kMeanFreePaths); ++b) {
      const int k = NearestDistance(ad, kMeanFreePaths[b] * mfp);
      if (k < 0) {
        continue;
      }
      std::vector<double> ratios;
      int within = 0;
      for (std::size_t a = 0; a < ad.angles.size(); ++a) {
        const auto ma = std::find(mc.angles.begin(), mc.angles.end(), ad.angles[a]);
        if (ma == mc.angles.end()) {
          continue;
        }
        const std::size_t i = ad.Index(e, a, static_cast<std::size_t>(k));
        // Energy and angle have been looked up separately in each table, but k comes from the
        // adjoint's distances alone, so both tables must share one distance grid.
        const std::size_t j = mc.Index(me, static_cast<std::size_t>(ma - mc.angles.begin()),
                                       static_cast<std::size_t>(k));
        const double limit = ad.angles[a] <= 120.0 ? 0.03 : 0.05;
        // Written as !(value > 0) so that NaN is rejected along with zero. The adjoint leaves 0 at
        // distances it does not fill, and a zero Monte Carlo value would make the ratio infinite.
        if (!(mc.value[j] > 0) || !(ad.value[i] > 0) || mc.relativeError[j] > limit) {
          continue;
        }
        const double r = ad.value[i] / mc.value[j];
        ratios.push_back(r);
        // Both errors are relative, so they combine directly into the error of the ratio. With
        // 0.03 and 0.01 sigma is 0.0316, and a ratio of 1.05 counts as within because 0.05 is
        // below 0.063.
        const double sigma = std::hypot(mc.relativeError[j], ad.relativeError[i]);
        within += std::fabs(r - 1.0) <= 2.0 * sigma ? 1 : 0;
        bands[b].ratio.push_back(r);
      }
      bands[b].within += within;
      if (ratios.empty()) {
        out += Format("%10.4g %3.0f %7.1f      (no precise Monte Carlo value)\n", ad.energies[e],
                      kMeanFreePaths[b], ad.distances[static_cast<std::size_t>(k)]);
        continue;
      }
      std::sort(ratios.begin(), ratios.end());
      // Format takes at most five values, so the row is built in two calls and only the second
      // ends the line. For an even count the median is the upper of the two middle ratios.
      out += Format("%10.4g %3.0f %7.1f  %6.3f", ad.energies[e], kMeanFreePaths[b],
                    ad.distances[static_cast<std::size_t>(k)], ratios[ratios.size() / 2]);
      out += Format("  [%6.3f, %6.3f]  %6.0f  %6.0f\n", ratios.front(), ratios.back(),
                    static_cast<double>(ratios.size()), within);
    }
  }
  out += "# All energies, by mean free paths: median ratio [10th, 90th percentile], points, within "
         "2 sigma.\n";
  for (std::size_t b = 0; b < bands.size(); ++b) {
    std::vector<double> r = bands[b].ratio;
    if (r.empty()) {
      continue;
    }
    std::sort(r.begin(), r.end());
    // Percentiles are plain sorted positions without interpolation: 50 ratios give indices 5 and
    // 45, and a single ratio gives index 0 for all three.
    out += Format("#   n = %2.0f: %6.3f [%6.3f, %6.3f]", kMeanFreePaths[b], r[r.size() / 2],
                  r[r.size() / 10], r[r.size() * 9 / 10]);
    out += Format("  %5.0f points, %5.0f within\n", static_cast<double>(r.size()), bands[b].within);
  }
  return out;
}

std::string PointSourceSumRule(const AdjointRun& run, const PhysicsTables& t) {
  const ResponseTable& table = run.table;
  std::string out =
      "# Point-source sum rule of the adjoint solution in infinite dry air (0.0012 g/cm3).\n"
      "# Du = E (mu_en/rho) exp(-t) / (4 pi x^2), t = mu x (mu with coherent scattering); Ds = "
      "(1/4 pi) integral\n"
      "#   of R over all directions, from the scalar adjoint flux (no angular quadrature).\n"
      "# ratio = (Du + Ds) / (B(t) Du), B from the G-P coefficients of air (material 1); 'GP "
      "conv.': t' without\n"
      "#   coherent scattering, (Du' + Ds) / (B(t') Du').\n"
      "   E(MeV)     x(m)      t      B(t)   ratio  GP conv.\n";
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    const double E = table.energies[e];
    // The limits lie slightly outside 0.1 and 10 MeV so that grid energies at the ends survive
    // rounding.
    if (E < 0.0999 || E > 10.001) {
      continue;
    }
    const Attenuation mu = AttenuationAt(t, E);
    const double dose = t.air.At(t.air.doseFactor, t.air.Locate(E));
    const GpParameters gp = InterpolateGpParameters(1, E);
    for (std::size_t k = 0; k < table.distances.size(); ++k) {
      const double x = 100.0 * table.distances[k];
      const double tau = mu.total * x;
      if (tau < 0.99 || tau > 20.5) {
        continue;
      }
      // Without coherent scattering the optical depth is smaller and the uncollided dose larger.
      // Ds is the same in both conventions, so only Du and B change between the two ratios.
      const double tauGp = (mu.total - mu.coherent) * x;
      const double Ds = run.pointSourceScattered[e * table.distances.size() + k];
      const double Du = dose * std::exp(-tau) / (4.0 * kPi * x * x);
      const double DuGp = dose * std::exp(-tauGp) / (4.0 * kPi * x * x);
      const double B = GpBuildupFactor(gp, tau);
      out += Format("%9.4g %8.1f %6.2f %9.4g", E, table.distances[k], tau, B);
      // A ratio of 1 is perfect agreement: Du = 1, Ds = 2 and B = 3 give (1 + 2) / 3.
      out += Format(" %7.4f  %7.4f\n", (Du + Ds) / (B * Du),
                    (DuGp + Ds) / (GpBuildupFactor(gp, tauGp) * DuGp));
    }
  }
  return out;
}

}  // namespace talmero::lbrf::adjoint
