// Direction integrals of the table and of the program's evaluation, their
// comparison at every energy and distance, and the report section.
#include "tools/lbrf/fit/dose_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "physics/lbrf.h"
#include "physics/lbrf_grid.h"
#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/fit_range.h"

namespace talmero::lbrf {

namespace {

// Turns a response table and the fitted coefficients into source doses and reports how far they
// differ. DoseCheckText drives it: for each goal CompareDoses integrates table and program
// responses at every usable energy and distance, SummariseDoses reduces the points to RMS and
// largest, and the text sets them against the limits. Failure travels as a value: a non-positive
// table entry becomes NaN in the log response, then a zero integral, and the comparison drops that
// point. The order of DoseGoals is shared state in effect, since the result vectors and report
// columns are matched to it by index.
constexpr double kReferenceDensity = 0.0012;  // g/cm^3
// The near field, reported apart: from 1 m up to the fit range.
constexpr double kNearFrom = 1.0;

// The energy ranges of the statistics (MeV, both ends included).
struct EnergyBand {
  const char* name;
  double lowest;
  double highest;
};
// Bounds sit slightly off the nominal energies so that rounding cannot move a grid energy across
// one, and the narrow gaps keep the four partial bands disjoint. Off-grid energies fall in too:
// 0.15 MeV counts under "0.2-2" and 2.5 MeV under "3-15".
constexpr EnergyBand kBands[] = {
    {"all", 0.0, 1.0e9},   {"0.02-0.1", 0.0, 0.101}, {"0.2-2", 0.102, 2.01},
    {"3-15", 2.02, 15.01}, {"20-100", 15.02, 1.0e9},
};
// Points where the table's own dose is this precise are summarised apart: the
// deviation there measures the fit, elsewhere also the table's noise.
constexpr double kPreciseDose = 0.05;

// The tolerance scales with `wanted`, so `wanted` must be positive; a negative one would never
// match.
bool Matches(double x, double wanted) {
  return std::fabs(x - wanted) <= 1.0e-9 * wanted;
}

// ln R of the table at energy e, distance x and angle phi: linear between the
// two table angles about phi, continued from the end pairs outside them.
double TableLogResponse(const ResponseTable& table, std::size_t e, std::size_t x, double phi,
                        bool upper) {
  const std::vector<double>& angles = table.angles;
  std::size_t j = 0;
  // Stops at the last pair at the latest, so j + 1 stays a valid index; the table needs at least
  // two angles. With angles 10, 20, 40 a phi of 25 gives j = 1 and f = 0.25 below, while a phi of
  // 50 keeps j = 1 and gives f = 1.5, a continuation of the last segment.
  while (j + 2 < angles.size() && phi >= angles[j + 1]) {
    ++j;
  }
  const auto valueAt = [&](std::size_t a) {
    const std::size_t k = table.Index(e, a, x);
    return table.value[k] * (upper ? 1.0 + table.relativeError[k] : 1.0);
  };
  const double v0 = valueAt(j);
  const double v1 = valueAt(j + 1);
  // The logarithm needs positive values. The NaN survives the exponential and the weighted sum,
  // which is how TableDirectionIntegral learns that the point cannot be used.
  if (!(v0 > 0.0) || !(v1 > 0.0)) {
    return std::nan("");
  }
  const double f = (phi - angles[j]) / (angles[j + 1] - angles[j]);
  return std::log(v0) + f * (std::log(v1) - std::log(v0));
}

// The angles where either response has a kink: the table's and both sets'.
std::vector<double> Breakpoints(const std::vector<double>& tableAngles) {
  // Order, duplicates and angles outside the source's range do not matter here:
  // IntegrateOverDirections sorts the cuts, removes equal ones and keeps those strictly inside its
  // limits.
  std::vector<double> cuts = tableAngles;
  for (const LbrfSetGrid& grid : kLbrfSetGrids) {
    for (float phi : grid.angles) {
      cuts.push_back(static_cast<double>(phi));
    }
  }
  return cuts;
}

std::string Percent(double fraction) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, fraction < 99.99 ? "%6.1f" : "%6.0e", 100.0 * fraction);
  return buffer;
}

std::vector<DosePoint> PreciseOnly(const std::vector<DosePoint>& points) {
  std::vector<DosePoint> precise;
  for (const DosePoint& p : points) {
    if (p.tableError <= kPreciseDose) {
      precise.push_back(p);
    }
  }
  return precise;
}

// SummariseDoses selects by range, so a single energy becomes a window of one part in 10^9 on
// either side, far narrower than the spacing of the energies.
DoseStatistics AtEnergy(const std::vector<DosePoint>& points, double E) {
  return SummariseDoses(points, E * (1.0 - 1.0e-9), E * (1.0 + 1.0e-9));
}

// One line per energy: RMS / max of each geometry's points, then the point
// source from 1 to 10 m.
std::string PerEnergyText(const std::vector<double>& energies,
                          const std::vector<std::vector<DosePoint>>& perGeometry,
                          const std::vector<DosePoint>& nearPoint, const std::string& title) {
  // Column headings come from DoseGoals and the figures from `perGeometry`, so that vector must
  // hold one entry per goal in the same order.
  std::string text = "\n  " + title + "; point source 1-10 m after the bar:\n";
  text += "   E (MeV)   to (m)";
  char buffer[80];
  for (const DoseGoal& g : DoseGoals()) {
    if (g.geometry.cone) {
      std::snprintf(buffer, sizeof buffer, "       cone %2.0f", g.geometry.halfAngle);
    } else {
      std::snprintf(buffer, sizeof buffer, " %14s", "point");
    }
    text += buffer;
  }
  text += "  |     1-10 m\n";
  for (double E : energies) {
    std::snprintf(buffer, sizeof buffer, "  %8.4f %8.1f", E, FitRangeForEnergy(E).upper);
    text += buffer;
    for (const std::vector<DosePoint>& points : perGeometry) {
      const DoseStatistics s = AtEnergy(points, E);
      // A dash marks a geometry with no points at this energy, which the precision filter can
      // cause; a zero there would read as perfect agreement. The strings behind c_str() are
      // temporaries that live until the snprintf call ends.
      std::snprintf(buffer, sizeof buffer, " %s/%s",
                    s.count > 0 ? Percent(s.rms).c_str() : "     -",
                    s.count > 0 ? Percent(s.largest).c_str() : "     -");
      text += buffer;
    }
    const DoseStatistics n = AtEnergy(nearPoint, E);
    std::snprintf(buffer, sizeof buffer, "  | %s/%s\n", Percent(n.rms).c_str(),
                  Percent(n.largest).c_str());
    text += buffer;
  }
  return text;
}

// A `to` of zero or less asks for the energy's own range end instead of a fixed distance.
double UpperDistance(double E, double to) {
  return to > 0.0 ? to : FitRangeForEnergy(E).upper;
}

// The index of the table energy equal to E, or the table's size.
std::size_t EnergyIndex(const ResponseTable& table, double E) {
  std::size_t e = 0;
  while (e < table.energies.size() && !Matches(table.energies[e], E)) {
    ++e;
  }
  return e;
}

// The grid table's values at energy E (inside the low-energy set) and
// distance index x, interpolated linearly in energy at every table angle.
ResponseTable InterpolatedInEnergy(const ResponseTable& grid, double E, std::size_t x) {
  const std::span<const float> energies = kLbrfSetGrids[0].energies;
  std::size_t i = 0;
  // Finds the neighbouring grid energies as TableLogResponse finds its angles, ending at the last
  // pair. The caller has already limited E to the inside of the set, so t below lies between 0 and
  // 1.
  while (i + 2 < energies.size() && E >= static_cast<double>(energies[i + 1])) {
    ++i;
  }
  const double E0 = static_cast<double>(energies[i]);
  const double E1 = static_cast<double>(energies[i + 1]);
  const std::size_t e0 = EnergyIndex(grid, E0);
  const std::size_t e1 = EnergyIndex(grid, E1);
  ResponseTable one;
  one.energies = {E};
  one.angles = grid.angles;
  one.distances = {grid.distances[x]};
  // A neighbour absent from the grid table leaves `value` empty, and CompareInterpolatedTable
  // skips the point on that sign.
  if (e0 == grid.energies.size() || e1 == grid.energies.size()) {
    return one;
  }
  const double t = (E - E0) / (E1 - E0);
  for (std::size_t a = 0; a < grid.angles.size(); ++a) {
    // Linear in R itself, not in ln R: between 1 and 2 MeV, E = 1.25 gives t = 0.25 and 0.75 R(1)
    // + 0.25 R(2). With one energy and one distance the values are stored simply in angle order.
    one.value.push_back((1.0 - t) * grid.value[grid.Index(e0, a, x)] +
                        t * grid.value[grid.Index(e1, a, x)]);
    one.relativeError.push_back(0.0);
    one.singleScattered.push_back(0.0);
  }
  return one;
}

// RMS / max % of the interpolated table per off-grid energy, with the
// distance of the largest.
std::string InterpolationText(const ResponseTable& grid, const ResponseTable& offGrid) {
  std::string text =
      "\n  The program's energy interpolation alone: the grid table's values interpolated\n"
      "  linearly in energy (as the program interpolates), point source, against this table\n"
      "  (no fit involved): RMS % / max % from 10 m to the range end, and where the largest is:\n";
  const std::vector<DosePoint> points = CompareInterpolatedTable(grid, offGrid, PointSource());
  char buffer[120];
  for (double E : offGrid.energies) {
    const DoseStatistics s = AtEnergy(points, E);
    // Energies outside the low-energy set yield no points in CompareInterpolatedTable and get no
    // line.
    if (s.count == 0) {
      continue;
    }
    std::snprintf(buffer, sizeof buffer, "  %8.4f %8.1f %s/%s  at %7.1f m\n", E,
                  FitRangeForEnergy(E).upper, Percent(s.rms).c_str(), Percent(s.largest).c_str(),
                  s.worst.distance);
    text += buffer;
  }
  return text;
}

}  // namespace

// Limits are fractions, not percent. The point source must stay first: DoseCheckText passes
// near[0] on as the point source's near field.
std::vector<DoseGoal> DoseGoals() {
  return {{PointSource(), 0.05, 0.15},
          {UpwardCone(60.0), 0.05, 0.15},
          {UpwardCone(30.0), 0.07, 0.25},
          {UpwardCone(10.0), 0.07, 0.25}};
}

LbrfTables TablesFromFits(const std::vector<GridPointFit>& fits) {
  LbrfTables tables;
  // One running index walks all fits across both sets, set by set, then energy, then angle
  // fastest. Fits in another order would land in the wrong cells without an error; too few make
  // at() throw std::out_of_range.
  std::size_t k = 0;
  for (const CoefficientSet& set : CoefficientSets()) {
    const std::size_t s = static_cast<std::size_t>(set.number - 1);
    for (std::size_t i = 0; i < set.energies.size(); ++i) {
      for (std::size_t j = 0; j < set.angles.size(); ++j) {
        const ThreeParameterFit& f = fits.at(k++).coefficients;
        tables.a[s][i][j] = f.a;
        tables.b[s][i][j] = f.b;
        tables.c[s][i][j] = f.c;
      }
    }
  }
  return tables;
}

double TableDirectionIntegral(const ResponseTable& table, std::size_t e, std::size_t x,
                              const SourceGeometry& geometry, bool upper) {
  const double D = IntegrateOverDirections(
      [&](double phi) { return std::exp(TableLogResponse(table, e, x, phi, upper)); }, geometry,
      Breakpoints(table.angles));
  // Zero stands for "no usable integral", and callers test for a positive result before dividing.
  // Only angles that bracket a sampled phi matter, so a 10-degree cone, which covers phi from 80
  // to 100, can still be integrated when the table holds a zero at a small angle.
  return std::isfinite(D) ? D : 0.0;
}

double ProgramDirectionIntegral(const LbrfTables& tables, double E, double x,
                                const SourceGeometry& geometry,
                                const std::vector<double>& tableAngles) {
  // Cutting at the same angles as the table integral gives both the same Gauss nodes, so their
  // ratio reflects the two responses rather than a difference in quadrature.
  return IntegrateOverDirections(
      [&](double phi) { return EvaluateLbrf(tables, E, phi, x, kReferenceDensity); }, geometry,
      Breakpoints(tableAngles));
}

std::vector<DosePoint> CompareDoses(const ResponseTable& table, const LbrfTables& tables,
                                    const SourceGeometry& geometry, double from, double to) {
  std::vector<DosePoint> points;
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    const double E = table.energies[e];
    const double upperDistance = UpperDistance(E, to);
    for (std::size_t x = 0; x < table.distances.size(); ++x) {
      const double d = table.distances[x];
      // The grid prints its distances rounded: the ends with a tolerance.
      if (d < from * (1.0 - 1.0e-9) || d > upperDistance * (1.0 + 1.0e-9) ||
          (to > 0.0 && Matches(d, to))) {
        continue;
      }
      const double measured = TableDirectionIntegral(table, e, x, geometry);
      if (!(measured > 0.0)) {
        continue;
      }
      const double fitted = ProgramDirectionIntegral(tables, E, d, geometry, table.angles);
      // Raises all values by their own errors at once. If every angle has an error of 0.03, ln R
      // shifts by a constant, the integral grows by the factor 1.03 and the result is 0.03.
      const double error = TableDirectionIntegral(table, e, x, geometry, true) / measured - 1.0;
      points.push_back({E, d, fitted / measured - 1.0, error});
    }
  }
  return points;
}

std::vector<DosePoint> CompareInterpolatedTable(const ResponseTable& grid,
                                                const ResponseTable& offGrid,
                                                const SourceGeometry& geometry) {
  std::vector<DosePoint> points;
  const std::span<const float> low = kLbrfSetGrids[0].energies;
  for (std::size_t e = 0; e < offGrid.energies.size(); ++e) {
    const double E = offGrid.energies[e];
    // The set's end energies are left out as well: they are grid energies, where there is nothing
    // to interpolate.
    if (E <= static_cast<double>(low.front()) || E >= static_cast<double>(low.back())) {
      continue;
    }
    const double upperDistance = FitRangeForEnergy(E).upper;
    for (std::size_t x = 0; x < offGrid.distances.size() && x < grid.distances.size(); ++x) {
      const double d = offGrid.distances[x];
      // Both tables are read with the same index x, so a distance is used only where the two agree
      // at that index.
      if (d < kFitLowerDistance * (1.0 - 1.0e-9) || d > upperDistance * (1.0 + 1.0e-9) ||
          !Matches(grid.distances[x], d)) {
        continue;
      }
      const double measured = TableDirectionIntegral(offGrid, e, x, geometry);
      const ResponseTable interpolated = InterpolatedInEnergy(grid, E, x);
      if (!(measured > 0.0) || interpolated.value.empty()) {
        continue;
      }
      const double D = TableDirectionIntegral(interpolated, 0, 0, geometry);
      points.push_back({E, d, D / measured - 1.0, 0.0});
    }
  }
  return points;
}

DoseStatistics SummariseDoses(const std::vector<DosePoint>& points, double lowestE,
                              double highestE) {
  DoseStatistics s;
  double sum = 0.0;
  for (const DosePoint& p : points) {
    if (p.energy < lowestE || p.energy > highestE) {
      continue;
    }
    ++s.count;
    sum += p.deviation * p.deviation;
    // The >= lets the first point become `worst` even when its deviation is zero; among equal
    // deviations the last one wins. Deviations of 0.03 and -0.04 give an RMS of about 0.035 and a
    // largest of 0.04. With no point in the range every field stays zero.
    if (std::fabs(p.deviation) >= s.largest) {
      s.largest = std::fabs(p.deviation);
      s.worst = p;
    }
  }
  s.rms = s.count > 0 ? std::sqrt(sum / static_cast<double>(s.count)) : 0.0;
  return s;
}

std::string DoseCheckText(const ResponseTable& table, const LbrfTables& tables,
                          const std::string& title, const ResponseTable* grid) {
  std::string text;
  text +=
      "\nDose check (" + title + "): D = (1/4 pi) integral of R over the source's directions,\n";
  text += "  fitted (coefficients as written, evaluated as the program does) against the table\n"
          "  (ln R linear in phi between its angles); deviation D_fit / D_table - 1. Upward cones\n"
          "  about the vertical, detector level with the source. Every table distance from\n"
          "  10 m to min(3000 m, 20 mean free paths); 1 to 10 m apart. At: where the largest\n"
          "  deviation of the precise points lies (1-10 m: of all points); MC %: the relative\n"
          "  error of D_table there (errors of the angles added, an upper bound).\n";
  const std::vector<DoseGoal> goals = DoseGoals();
  std::vector<std::vector<DosePoint>> far, near, precise;
  // Three lists parallel to `goals`; `precise` is filtered from `far`, so it holds no near-field
  // points.
  for (const DoseGoal& g : goals) {
    far.push_back(CompareDoses(table, tables, g.geometry, kFitLowerDistance, 0.0));
    near.push_back(CompareDoses(table, tables, g.geometry, kNearFrom, kFitLowerDistance));
    precise.push_back(PreciseOnly(far.back()));
  }
  char buffer[240];
  text += "\n  Every point / only where MC % <= 5 (the table's dose precise):\n";
  text += "  source                   E (MeV)    points RMS %  max % goal   |"
          " points RMS %  max % goal   at E (MeV), x (m)  MC %\n";
  for (std::size_t g = 0; g < goals.size(); ++g) {
    // Both limits must hold: a point-source RMS of 0.04 with a largest deviation of 0.16 is a
    // miss, because 0.16 exceeds 0.15. An empty selection gets no verdict.
    const auto verdict = [&](const DoseStatistics& s) {
      return s.count == 0
                 ? "-"
                 : (s.rms <= goals[g].rmsLimit && s.largest <= goals[g].largestLimit ? "met"
                                                                                     : "MISSED");
    };
    for (const EnergyBand& band : kBands) {
      const DoseStatistics s = SummariseDoses(far[g], band.lowest, band.highest);
      const DoseStatistics p = SummariseDoses(precise[g], band.lowest, band.highest);
      if (s.count == 0) {
        continue;
      }
      // The geometry's name is printed on its "all" row alone. Both tests are needed to recognise
      // that row, since "0.02-0.1" also starts at zero and "20-100" also ends at 1e9.
      std::snprintf(
          buffer, sizeof buffer, "  %-24s %-9s %7zu %s %s %-6s | %6zu %s %s %-6s %8.4g %8.1f %s\n",
          band.highest > 1.0e8 && band.lowest == 0.0 ? goals[g].geometry.name.c_str() : "",
          band.name, s.count, Percent(s.rms).c_str(), Percent(s.largest).c_str(), verdict(s),
          p.count, Percent(p.rms).c_str(), Percent(p.largest).c_str(), verdict(p), p.worst.energy,
          p.worst.distance, Percent(p.worst.tableError).c_str());
      text += buffer;
    }
    const DoseStatistics n = SummariseDoses(near[g], 0.0, 1.0e9);
    std::snprintf(buffer, sizeof buffer,
                  "  %-24s %-9s %7zu %s %s %-6s | %6s %6s %6s %-6s %8.4g %8.1f %s\n", "", "1-10 m",
                  n.count, Percent(n.rms).c_str(), Percent(n.largest).c_str(), "", "", "", "", "",
                  n.worst.energy, n.worst.distance, Percent(n.worst.tableError).c_str());
    text += buffer;
  }
  text += PerEnergyText(table.energies, far, near[0],
                        "Per energy, every point: RMS % / max % from 10 m to the range end");
  // The 1-10 m column is unfiltered here too, so it repeats that of the table before.
  text += PerEnergyText(table.energies, precise, near[0],
                        "Per energy, only where MC % <= 5: RMS % / max % from 10 m on");
  if (grid != nullptr) {
    text += InterpolationText(*grid, table);
  }
  return text;
}

}  // namespace talmero::lbrf
