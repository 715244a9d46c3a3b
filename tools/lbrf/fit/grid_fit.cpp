// One grid point: choose the distances, fit ln(R / (kappa E)) by the chosen
// objective with c bounded, round the coefficients as written, then measure
// the deviations over the range, in the near field and beyond the reach.
#include "tools/lbrf/fit/grid_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lbrf/fit/coefficient_file.h"
#include "tools/lbrf/fit/minimax.h"

namespace talmero::lbrf {

namespace {

// Taking the logarithm of R / (kappa E) makes the form linear in a, b and c, which the
// least-squares solver relies on. The distances must point at positive values, as the selection
// functions promise; zero or a negative value would give a non-finite y. The relative error of R
// is passed on unchanged because, to first order, it is the standard error of ln R.
std::vector<FitPoint> MakeFitPoints(const ResponseTable& table, std::size_t e, std::size_t a,
                                    const std::vector<std::size_t>& distances, double kappaE) {
  std::vector<FitPoint> points;
  for (std::size_t x : distances) {
    const std::size_t k = table.Index(e, a, x);
    points.push_back(
        {table.distances[x], std::log(table.value[k] / kappaE), table.relativeError[k]});
  }
  return points;
}

// Rounds before anything is measured, so the reported deviations are those of the coefficients a
// user reads from the file. The solved and bound flags are copied unchanged.
ThreeParameterFit AsWritten(const ThreeParameterFit& fit) {
  ThreeParameterFit written = fit;
  written.a = RoundToWritten(fit.a);
  written.b = RoundToWritten(fit.b);
  written.c = RoundToWritten(fit.c);
  return written;
}

// For positive values a fit that is too low can deviate by at most 1, while one that is too high
// has no limit: a fitted value of 0.8 against 1 gives 0.2, and 3 against 1 gives 2. An empty list
// gives 0, so callers store the number of values beside the result.
double LargestDeviation(const ResponseTable& table, std::size_t e, std::size_t a,
                        const std::vector<std::size_t>& distances, double kappaE,
                        const ThreeParameterFit& fit) {
  double largest = 0.0;
  for (std::size_t x : distances) {
    const double fitted = kappaE * FittedShape(fit, table.distances[x]);
    largest = std::max(largest, std::fabs(fitted / table.value[table.Index(e, a, x)] - 1.0));
  }
  return largest;
}

// Deviations of 0.03 and -0.04 give sqrt((0.0009 + 0.0016) / 2), about 0.035. The empty case is
// tested to avoid dividing by zero.
double RmsDeviation(const ResponseTable& table, std::size_t e, std::size_t a,
                    const std::vector<std::size_t>& distances, double kappaE,
                    const ThreeParameterFit& fit) {
  double sum = 0.0;
  for (std::size_t x : distances) {
    const double fitted = kappaE * FittedShape(fit, table.distances[x]);
    const double deviation = fitted / table.value[table.Index(e, a, x)] - 1.0;
    sum += deviation * deviation;
  }
  return distances.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(distances.size()));
}

// The chosen objective; a fit on every value of the range (too few precise
// ones) is always least squares, which weighs the imprecise values down.
ThreeParameterFit FitByObjective(const std::vector<FitPoint>& points, FitObjective objective,
                                 bool fellBack, const CBounds& bounds) {
  // When the minimax solver finds no solution, control falls through to least squares on the same
  // points and bounds. There sigma^2 is s^2 + 0.05^2: a value with s = 0.5 has 0.2525 and one with
  // s = 0.01 has 0.0026, so the imprecise one weighs about 97 times less.
  if (objective == FitObjective::kMinimax && !fellBack) {
    const ThreeParameterFit fit = FitThreeParameterFormMinimax(points, bounds);
    if (fit.solved) {
      return fit;
    }
  }
  return FitThreeParameterForm(points, FitWeighting::kModelErrorInQuadrature, bounds);
}

// Values of the range beyond the last distance fitted, with relative error
// below kFitFarFieldError.
std::vector<std::size_t> FarFieldDistances(const ResponseTable& table, std::size_t e, std::size_t a,
                                           const GridPointFit& result) {
  std::vector<std::size_t> far;
  for (std::size_t x = 0; x < table.distances.size(); ++x) {
    const std::size_t k = table.Index(e, a, x);
    // The strict comparison with lastDistance keeps fitted values out, so MeasureDeviations must
    // have set it first. The small factor on the upper end admits a table distance that equals the
    // range end except for rounding.
    if (table.distances[x] > result.lastDistance &&
        table.distances[x] <= result.range.upper * (1.0 + 1.0e-9) && table.value[k] > 0.0 &&
        std::isfinite(table.value[k]) && table.relativeError[k] < kFitFarFieldError) {
      far.push_back(x);
    }
  }
  return far;
}

// Fills the statistics over the values fitted. The maxima build on what `result` already holds, so
// it must start from its zero defaults. The distance indices must be in ascending order of
// distance, because the first and last are taken as the nearest and farthest values used.
void MeasureDeviations(const ResponseTable& table, std::size_t e, std::size_t a,
                       const std::vector<std::size_t>& distances, double kappaE,
                       GridPointFit& result) {
  double sumSquares = 0.0;
  for (std::size_t x : distances) {
    const std::size_t k = table.Index(e, a, x);
    const double fitted = kappaE * FittedShape(result.coefficients, table.distances[x]);
    const double deviation = fitted / table.value[k] - 1.0;
    sumSquares += deviation * deviation;
    result.largestDeviation = std::max(result.largestDeviation, std::fabs(deviation));
    result.largestError = std::max(result.largestError, table.relativeError[k]);
  }
  result.rms =
      distances.empty() ? 0.0 : std::sqrt(sumSquares / static_cast<double>(distances.size()));
  result.firstDistance = distances.empty() ? 0.0 : table.distances[distances.front()];
  result.lastDistance = distances.empty() ? 0.0 : table.distances[distances.back()];
  result.pointCount = distances.size();
}

std::string Percent(double fraction) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", 100.0 * fraction);
  return buffer;
}

// The first matching reason wins, and an empty reason means the grid point passes. The missing fit
// is tested first because its deviations are still 0 and would meet both limits. A fallback fit
// fails however small its deviations are. The limits themselves are inclusive: an RMS of exactly
// 5% passes.
void JudgeQuality(GridPointFit& result, bool fellBack) {
  if (!result.coefficients.solved) {
    result.reason = "no fit: fewer than 3 positive values in the range";
  } else if (fellBack) {
    result.reason = "fewer than " + std::to_string(kFitMinimumPoints) +
                    " values with relative error below 5%; fitted on all values of the range";
  } else if (result.rms > kFitRmsLimit) {
    result.reason = "RMS " + Percent(result.rms) + " above 5%";
  } else if (result.largestDeviation > kFitLargestDeviationLimit) {
    result.reason = "largest deviation " + Percent(result.largestDeviation) + " above 15%";
  }
  result.tooFewPreciseValues = fellBack;
  result.meetsQuality = result.reason.empty();
}

// A grid point with no usable value (fewer than 3 positive values in its fit
// range: a table of zeros or negative values) has no fit; its coefficients
// would be a = b = c = 0, a response some 10^6 times too high. The set is
// refused, naming the first such point and how many there are.
std::string UnfittedPointsError(const std::vector<GridPointFit>& points) {
  std::size_t unfitted = 0;
  const GridPointFit* first = nullptr;
  for (const GridPointFit& point : points) {
    if (!point.coefficients.solved) {
      ++unfitted;
      first = first == nullptr ? &point : first;
    }
  }
  if (first == nullptr) {
    return "";
  }
  char text[200];
  // Three unfitted points, for example, name the first and add "and 2 more grid points".
  std::snprintf(
      text, sizeof text,
      "no usable response value (fewer than 3 positive values in the fit range) at "
      "%g MeV, %g degrees%s",
      first->energy, first->angle,
      unfitted > 1 ? (" and " + std::to_string(unfitted - 1) + " more grid points").c_str() : "");
  return text;
}

}  // namespace

// Equals exp(a + b ln x - c x), the exponential of the fitted line, and needs x > 0. With a = b =
// c = 0 it is 1, so the response becomes kappa E.
double FittedShape(const ThreeParameterFit& fit, double x) {
  return std::pow(x, fit.b) * std::exp(fit.a - fit.c * x);
}

const char* FitObjectiveName(FitObjective objective) {
  return objective == FitObjective::kMinimax ? "minimax" : "least-squares";
}

// Selects the distances, derives the bounds of c from where they end, fits and rounds, then
// measures and judges. The order matters: the bounds need the final list of distances, the
// far-field comparison needs lastDistance, and the verdict needs the deviations.
GridPointFit FitGridPoint(const ResponseTable& table, std::size_t e, std::size_t a, int set,
                          double E, double phi, const FitMethod& method) {
  GridPointFit result;
  result.set = set;
  result.energy = E;
  result.angle = phi;
  result.range = FitRangeForEnergy(E);
  const double kappaE = LbrfKappa() * E;

  // With a mean free path of 100 m the range ends at 2000 m and the wanted reach is 300 m; table
  // distances of 250, 300 and 350 m then give wantedDistance = 300 m. The small factor keeps 300 m
  // in despite rounding.
  const double wanted =
      std::min(result.range.upper, kFitWantedReach * AirMeanFreePath(E)) * (1.0 + 1.0e-9);
  for (double x : table.distances) {
    if (x <= wanted) {
      result.wantedDistance = std::max(result.wantedDistance, x);
    }
  }
  std::vector<std::size_t> distances = SelectFitDistances(table, e, a, result.range);
  const std::vector<std::size_t> nearField = SelectNearFieldDistances(table, e, a, result.range);
  // Decided before the list is replaced, since the fallback list may itself hold five or more
  // values, and the flag later selects the solver and fails the grid point.
  const bool fellBack = distances.size() < kFitMinimumPoints;
  if (fellBack) {
    distances = PositiveDistancesInRange(table, e, a, result.range);
  }
  // Compares with the last table distance inside the range, not with its upper end, which need not
  // fall on a table distance. The test for an empty list comes first so that back() is not called
  // on it.
  result.endsEarly =
      fellBack || distances.empty() ||
      table.distances[distances.back()] < LastTableDistanceInRange(table, result.range);
  CBounds bounds;
  const bool shortReach = !distances.empty() &&
                          table.distances[distances.back()] < kFitBoundedReach * AirMeanFreePath(E);
  // Both bounds can apply at once. The longest mean free path up to E is at least that at E, so
  // the lower bound does not exceed mu(E), and the bounds stay in order while cBoundFactor is at
  // least 1. If both paths are 100 m, c is held between 0.01 and 0.02 per metre with the default
  // factor of 2.
  if (shortReach) {
    bounds.lower = 1.0 / LongestMeanFreePathUpTo(E);
  }
  if (result.endsEarly) {
    result.cUpperBound = method.cBoundFactor / AirMeanFreePath(E);
    bounds.upper = result.cUpperBound;
  }
  result.coefficients = AsWritten(FitByObjective(MakeFitPoints(table, e, a, distances, kappaE),
                                                 method.objective, fellBack, bounds));
  if (result.coefficients.solved) {
    MeasureDeviations(table, e, a, distances, kappaE, result);
    result.nearFieldCount = nearField.size();
    result.nearFieldDeviation =
        LargestDeviation(table, e, a, nearField, kappaE, result.coefficients);
    result.nearFieldRms = RmsDeviation(table, e, a, nearField, kappaE, result.coefficients);
    // After a fallback the positive values of the range have already been fitted, so none are left
    // beyond the reach to compare.
    if (!fellBack) {
      const std::vector<std::size_t> farField = FarFieldDistances(table, e, a, result);
      result.farFieldCount = farField.size();
      result.farFieldDeviation =
          LargestDeviation(table, e, a, farField, kappaE, result.coefficients);
    }
  } else {
    // Still write a positive, finite response: the plain factor kappa E.
    result.coefficients = {0.0, 0.0, 0.0, false};
    // Only the number of values found is recorded; the deviations and distances used stay at 0.
    result.pointCount = distances.size();
  }
  JudgeQuality(result, fellBack);
  return result;
}

// Fits the grid with energy as the outer loop, so with 3 angles the second energy starts at index
// 3. Callers must check `error` before using the points: a missing energy or angle stops the loop
// and leaves the list incomplete.
SetFit FitCoefficientSet(const ResponseTable& table, const CoefficientSet& set,
                         const FitMethod& method) {
  SetFit fit;
  for (double E : set.energies) {
    const int e = FindGridValue(table.energies, E);
    // The index is tested while still signed; converted to size_t, a negative one would become a
    // huge table index.
    if (e < 0) {
      char buffer[96];
      std::snprintf(buffer, sizeof buffer, "the response table has no energy %g MeV", E);
      fit.error = buffer;
      return fit;
    }
    for (double phi : set.angles) {
      const int a = FindGridValue(table.angles, phi);
      if (a < 0) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "the response table has no angle %g degrees", phi);
        fit.error = buffer;
        return fit;
      }
      fit.points.push_back(FitGridPoint(table, static_cast<std::size_t>(e),
                                        static_cast<std::size_t>(a), set.number, E, phi, method));
    }
  }
  // Runs after the loops so that the message can count the unfitted points of the whole set; here
  // the list of points is complete even when the error is set.
  fit.error = UnfittedPointsError(fit.points);
  return fit;
}

}  // namespace talmero::lbrf
