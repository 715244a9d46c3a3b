// The point-source integral of fitted and simulated responses over the grid
// angles of each set, written as a table of ratios below the fit report.
#include "tools/lbrf/fit/point_source_check.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "tools/lbrf/fit/coefficient_sets.h"

namespace talmero::lbrf {

namespace {

// Compares fitted with simulated responses by integrating both over the same angles and printing
// the quotient, one row per set and grid energy, one column per distance. The fits arrive as one
// flat list, so a running offset follows the loops over sets, energies and angles; the list has to
// be in exactly that order. Since both integrals use the same rule on the same angles, the
// quotient tests the fit rather than the quadrature.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Nearness is measured by the ratio of distances, not their difference: for x = 100, a table with
// 80 and 130 gives |ln 0.8| = 0.223 against |ln 1.3| = 0.262 and picks 80. On a tie the earlier
// index stays. The table needs at least one distance, as index 0 is returned without a test.
std::size_t NearestDistance(const ResponseTable& table, double x) {
  std::size_t best = 0;
  for (std::size_t k = 1; k < table.distances.size(); ++k) {
    if (std::fabs(std::log(table.distances[k] / x)) <
        std::fabs(std::log(table.distances[best] / x))) {
      best = k;
    }
  }
  return best;
}

// (1/2) integral of v(phi) sin(phi) dphi by the trapezoidal rule over `angles`.
double HalfSineIntegral(const std::vector<double>& angles, const std::vector<double>& v) {
  // `v` is read at the same indices as `angles` and must be at least as long. With fewer than two
  // angles the sum stays 0.
  double sum = 0.0;
  for (std::size_t j = 0; j + 1 < angles.size(); ++j) {
    const double p0 = angles[j] * kDegree;
    const double p1 = angles[j + 1] * kDegree;
    sum += 0.5 * (v[j] * std::sin(p0) + v[j + 1] * std::sin(p1)) * (p1 - p0);
  }
  return 0.5 * sum;
}

}  // namespace

std::string PointSourceCheckText(const ResponseTable& table,
                                 const std::vector<GridPointFit>& fits) {
  std::string text =
      "\nPoint-source check: (1/2) integral R sin(phi) dphi over the grid angles, fitted / "
      "simulated\n set  E (MeV)";
  char buffer[64];
  for (double x : kPointSourceDistances) {
    std::snprintf(buffer, sizeof buffer, " %8.0f m", table.distances[NearestDistance(table, x)]);
    text += buffer;
  }
  text += "\n";
  // Offset in `fits` of the first angle of the current energy; it moves on by the set's angle
  // count after each row.
  std::size_t k = 0;
  for (const CoefficientSet& set : CoefficientSets()) {
    for (double E : set.energies) {
      const int e = FindGridValue(table.energies, E);
      std::snprintf(buffer, sizeof buffer, "%4d %8.4f", set.number, E);
      text += buffer;
      for (double xWanted : kPointSourceDistances) {
        const std::size_t xi = NearestDistance(table, xWanted);
        const double x = table.distances[xi];
        std::vector<double> fitted;
        std::vector<double> simulated;
        for (std::size_t j = 0; j < set.angles.size(); ++j) {
          const GridPointFit& f = fits.at(k + j);
          // The fitted form describes R / (kappa E), so the factor kappa E brings it back to R
          // before it is compared with the table.
          fitted.push_back(LbrfKappa() * E * FittedShape(f.coefficients, x));
          const int a = FindGridValue(table.angles, set.angles[j]);
          // An energy that is not in the table gives zeros at all angles, hence a zero integral
          // and "-" in the row.
          simulated.push_back(e < 0 || a < 0
                                  ? 0.0
                                  : table.value[table.Index(static_cast<std::size_t>(e),
                                                            static_cast<std::size_t>(a), xi)]);
        }
        const double mc = HalfSineIntegral(set.angles, simulated);
        if (mc > 0.0) {
          std::snprintf(buffer, sizeof buffer, " %10.3g",
                        HalfSineIntegral(set.angles, fitted) / mc);
        } else {
          std::snprintf(buffer, sizeof buffer, " %10s", "-");
        }
        text += buffer;
      }
      text += "\n";
      k += set.angles.size();
    }
  }
  return text;
}

}  // namespace talmero::lbrf
