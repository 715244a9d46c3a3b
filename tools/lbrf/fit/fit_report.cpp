// Plain-text fit report, one line per grid point, written next to the
// coefficient files it describes.
#include "tools/lbrf/fit/fit_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/fit_range.h"
#include "tools/lbrf/fit/least_squares.h"

namespace talmero::lbrf {

namespace {

// Builds the explanatory text above the table. The limits are printed from the constants and the
// FitMethod that the fit itself uses, so a changed limit shows up here without editing the prose.
// The fixed-size pieces go through snprintf, which cuts text off at the buffer size, so longer
// wording may need a larger buffer.
std::string HeaderText(const std::string& provenance, const FitMethod& method) {
  // Seventeen significant digits are enough to recover the exact double, so a reader can reproduce
  // the fitted values from the report.
  char kappa[64];
  std::snprintf(kappa, sizeof kappa, "%.17g", LbrfKappa());
  char rule[600];
  std::snprintf(
      rule, sizeof rule,
      "Range: x from %g m to min(%g m, %g mean free paths of E in air at 0.0012 g/cm^3);\n"
      "       only values with relative error below %g%%. The largest such distance is the\n"
      "       reach; where it ends before the range, c <= %g mu(E) (mu of the source photons)\n"
      "       and the form is an extrapolation beyond it. c >= 0, and where the reach is less\n"
      "       than %g mean free path c >= 1/lambda, lambda the longest mean free path of photons\n"
      "       up to E. Values from %g m up to the range are compared apart (columns near).\n",
      kFitLowerDistance, kFitLargestDistance, kFitMeanFreePaths, 100.0 * kFitLargestRelativeError,
      method.cBoundFactor, kFitBoundedReach, kNearFieldDistance);
  char objective[400];
  // This wording describes the choice made in FitByObjective in grid_fit.cpp and has to change
  // together with it.
  if (method.objective == FitObjective::kMinimax) {
    std::snprintf(objective, sizeof objective,
                  "Fit: minimax in ln R (the largest |ln R_fit - ln R| as small as it can be;\n"
                  "     exchange algorithm); a grid point with too few precise values is\n"
                  "     fitted by least squares with sigma^2 = s^2 + (%g%%)^2 on all its values.\n",
                  100.0 * kModelRelativeError);
  } else {
    std::snprintf(objective, sizeof objective,
                  "Fit: weighted least squares (Householder QR), sigma^2 = s^2 + (%g%%)^2, s the\n"
                  "     relative standard error of R.\n",
                  100.0 * kModelRelativeError);
  }
  std::string text;
  // The provenance is appended, not used as a format argument, so its length is not limited by a
  // buffer and a percent sign in it is harmless.
  text += "Line-beam response fit report (LOWGAM.DAT set 1, HIGHGAM.DAT set 2)\n";
  text += "Response table: " + provenance + "\n";
  text += "Form: ln(R / (kappa E)) = a + b ln x - c x, x in m, kappa = " + std::string(kappa) +
          ",\n      R in rad per photon emitted along the beam at 0.0012 g/cm^3.\n";
  text += objective;
  text += rule;
  // Plain string, not a format, hence the single percent signs; the pieces passed to snprintf
  // double them.
  text += "Deviation: R_fit / R_MC - 1, with a, b, c as written to the file; RMS and max over the\n"
          "           values used. Pointwise limits: RMS <= 5% and max <= 15%.\n\n";
  char far[200];
  std::snprintf(far, sizeof far,
                "Far %%: the largest deviation beyond the reach, against the values of the range\n"
                "       with relative error below %g%% (for the record; not fitted).\n",
                100.0 * kFitFarFieldError);
  text += "Reach: the largest distance used, in mean free paths of E. c=max: c held at its upper\n"
          "       bound, c=min: at its lower bound (see Range).\n"
          "Near RMS %, max %: deviations over the precise values from 1 m up to the range.\n";
  text += far;
  text += "\n";
  // These titles are aligned by hand with the field widths in PointLine, so a width changed there
  // has to be changed here too.
  text += "                       fit range (m)   distances used (m)          deviation    MC"
          "          near\n";
  text += "set  E (MeV)   angle   lower-  upper   first-   last    n   RMS %   max % err %  reach  "
          " RMS %   max %    far %  status\n";
  return text;
}

// Largest distance used, in mean free paths of the source photons.
double Reach(const GridPointFit& f) {
  // For example, a last distance of 300 m at a mean free path of 100 m gives 3. A grid point
  // without a fit keeps lastDistance at 0 and so shows a reach of 0.
  return f.lastDistance / AirMeanFreePath(f.energy);
}

// Whether the values used reach kFitWantedReach mean free paths, or the end of
// the range where that comes first (to the table's last distance there); a grid
// point fitted on imprecise values reaches nowhere.
bool ReachesWantedDistance(const GridPointFit& f) {
  // Both distances are copied from the same table, so the exact comparison needs no tolerance. The
  // pointCount test keeps out a grid point with no values, where 0 >= 0 could otherwise count as
  // reached.
  return f.pointCount > 0 && !f.tooFewPreciseValues && f.lastDistance >= f.wantedDistance;
}

// A deviation in per cent, or "-" where no value was compared.
std::string PercentOrDash(std::size_t count, double deviation) {
  // The deviation functions return 0 for an empty list, which would read as a perfect match; the
  // count tells the two apart.
  if (count == 0) {
    return "-";
  }
  char buffer[32];
  // Large deviations switch to three significant digits to keep the column narrow: 0.1234 prints
  // as 12.34, 99.5 as 9950.00 (seven characters), and 250 as 2.5e+04.
  std::snprintf(buffer, sizeof buffer, deviation < 100.0 ? "%.2f" : "%.3g", 100.0 * deviation);
  return buffer;
}

// Formats one table row. Deviations and errors are stored as fractions and turned into per cent
// here. The strings from PercentOrDash are temporaries, but they live until the snprintf call has
// finished, so their c_str() pointers stay valid.
std::string PointLine(const GridPointFit& f) {
  char buffer[200];
  std::snprintf(
      buffer, sizeof buffer,
      "%3d %8.4f %7.2f %6.1f-%7.1f %7.1f-%7.1f %4zu %7.2f %7.2f %6.2f %6.2f %7s %7s %8s  %s%s\n",
      f.set, f.energy, f.angle, f.range.lower, f.range.upper, f.firstDistance, f.lastDistance,
      f.pointCount, 100.0 * f.rms, 100.0 * f.largestDeviation, 100.0 * f.largestError, Reach(f),
      PercentOrDash(f.nearFieldCount, f.nearFieldRms).c_str(),
      PercentOrDash(f.nearFieldCount, f.nearFieldDeviation).c_str(),
      PercentOrDash(f.farFieldCount, f.farFieldDeviation).c_str(), f.meetsQuality ? "ok" : "FAIL",
      f.coefficients.cAtUpperBound ? " c=max" : (f.coefficients.cAtLowerBound ? " c=min" : ""));
  return buffer;
}

}  // namespace

// Gathers the counts and maxima in one pass, then takes the far-field percentiles from a sorted
// copy of the deviations. An empty input leaves the summary at its zero defaults.
QualitySummary SummariseQuality(const std::vector<GridPointFit>& fits) {
  QualitySummary summary;
  std::vector<double> far;
  for (const GridPointFit& f : fits) {
    // Grid points with nothing to compare beyond the reach are left out, since their deviation of
    // 0 would pull the median down.
    if (f.farFieldCount > 0) {
      far.push_back(f.farFieldDeviation);
    }
    ++summary.total;
    summary.largestRms = std::max(summary.largestRms, f.rms);
    summary.largestDeviation = std::max(summary.largestDeviation, f.largestDeviation);
    if (ReachesWantedDistance(f)) {
      ++summary.reachingWantedDistance;
    }
    if (f.coefficients.cAtLowerBound) {
      ++summary.cAtLowerBound;
    }
    if (f.coefficients.cAtUpperBound) {
      ++summary.cAtUpperBound;
    }
    // Requiring a failed grid point keeps this count disjoint from passing; QualitySummaryText
    // subtracts both from the unsigned total and would wrap around if they overlapped.
    if (!f.meetsQuality && f.tooFewPreciseValues) {
      ++summary.failingForStatistics;
    }
    if (f.meetsQuality) {
      ++summary.passing;
      summary.largestDeviationPassing =
          std::max(summary.largestDeviationPassing, f.largestDeviation);
    }
  }
  std::sort(far.begin(), far.end());
  summary.farFieldCompared = far.size();
  if (!far.empty()) {
    // For an even count this is the upper of the two middle values: with 4 entries, index 2, the
    // third smallest. The 90th percentile index is rounded down, so 10 entries give index 9, the
    // largest, and 20 give index 18. It stays below the size for a non-empty list.
    summary.farFieldMedian = far[far.size() / 2];
    summary.farFieldNinetieth = far[(far.size() * 9) / 10];
  }
  return summary;
}

// The share of passing points is 0 when there are no grid points, which avoids a division by zero.
// Failures not put down to statistics are reported as failures of the fitted form, so a solver
// failure despite enough precise values also lands there.
std::string QualitySummaryText(const QualitySummary& s) {
  char buffer[900];
  std::snprintf(
      buffer, sizeof buffer,
      "Pointwise fit quality (RMS <= 5%% and largest deviation <= 15%%; for the record, the\n"
      "goals are in dose terms, see the dose check): %zu of %zu grid points (%.1f%%).\n"
      "Largest RMS %.2f%%, largest deviation %.2f%% (%.2f%% over the grid points within "
      "the limits).\n"
      "Outside the limits: %zu for the Monte Carlo statistics (fewer than %zu values "
      "with relative error below 5%%), %zu for the fitted form.\n"
      "Values below 5%% error reach %g mean free paths (or the end of the range) at %zu "
      "of %zu grid points; c held at its upper bound at %zu, at its lower bound at %zu.\n"
      "Beyond the reach (values with error below %g%%, %zu grid points) the extrapolated "
      "form deviates by %.0f%% (median) and %.0f%% (90th percentile).\n",
      s.passing, s.total,
      s.total > 0 ? 100.0 * static_cast<double>(s.passing) / static_cast<double>(s.total) : 0.0,
      100.0 * s.largestRms, 100.0 * s.largestDeviation, 100.0 * s.largestDeviationPassing,
      s.failingForStatistics, kFitMinimumPoints, s.total - s.passing - s.failingForStatistics,
      kFitWantedReach, s.reachingWantedDistance, s.total, s.cAtUpperBound, s.cAtLowerBound,
      100.0 * kFitFarFieldError, s.farFieldCompared, 100.0 * s.farFieldMedian,
      100.0 * s.farFieldNinetieth);
  return buffer;
}

// Joins the header, one row per grid point in the order of `fits`, the summary and the list of
// failures. The reason texts come from JudgeQuality, which leaves the reason empty exactly when
// the limits are met.
std::string FitReportText(const std::vector<GridPointFit>& fits, const std::string& provenance,
                          const FitMethod& method) {
  std::string text = HeaderText(provenance, method);
  for (const GridPointFit& f : fits) {
    text += PointLine(f);
  }
  text += "\n" + QualitySummaryText(SummariseQuality(fits));
  text += "\nGrid points outside the limits:\n";
  bool any = false;
  for (const GridPointFit& f : fits) {
    if (!f.meetsQuality) {
      char buffer[80];
      std::snprintf(buffer, sizeof buffer, "  set %d, %g MeV, %g degrees: ", f.set, f.energy,
                    f.angle);
      text += buffer + f.reason + "\n";
      any = true;
    }
  }
  if (!any) {
    text += "  none\n";
  }
  return text;
}

// Replaces an existing file at `path`. Binary mode keeps the line ends as written on every
// platform.
bool WriteFitReport(const std::string& path, const std::vector<GridPointFit>& fits,
                    const std::string& provenance, const FitMethod& method,
                    const std::string& appendix) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return false;
  }
  out << FitReportText(fits, provenance, method) << appendix;
  // Flushing before the test brings out errors that buffering would hide until the stream is
  // destroyed, such as a full disk. On false, a partly written file may remain.
  return static_cast<bool>(out.flush());
}

}  // namespace talmero::lbrf
