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

std::string HeaderText(const std::string& provenance) {
  char kappa[64];
  std::snprintf(kappa, sizeof kappa, "%.17g", LbrfKappa());
  char rule[400];
  std::snprintf(rule, sizeof rule,
                "Range: x from %g m to min(%g m, n mean free paths of E in air at 0.0012 g/cm^3),\n"
                "       n = %g from %g to %g MeV, n = %g at the other energies; only values with\n"
                "       relative error below %g%%.\n",
                kFitLowerDistance, kFitLargestDistance, kFitShortMeanFreePaths,
                kFitShortRangeFrom, kFitShortRangeTo, kFitMeanFreePaths,
                100.0 * kFitLargestRelativeError);
  char weights[160];
  std::snprintf(weights, sizeof weights,
                "Fit: weighted least squares (Householder QR), weights 1/s^2, s the relative standard\n"
                "     error of R raised to at least %g%%.\n",
                100.0 * kRelativeErrorFloor);
  std::string text;
  text += "Line-beam response fit report (LOWGAM.DAT set 1, HIGHGAM.DAT set 2)\n";
  text += "Response table: " + provenance + "\n";
  text += "Form: ln(R / (kappa E)) = a + b ln x - c x, x in m, kappa = " + std::string(kappa) +
          ",\n      R in rad per photon emitted along the beam at 0.0012 g/cm^3.\n";
  text += weights;
  text += rule;
  text += "Deviation: R_fit / R_MC - 1, with a, b, c as written to the file; RMS and max over the\n"
          "           values used. Limits: RMS <= 5% and max <= 15%.\n\n";
  text += "Reach: the largest distance used, in mean free paths of E; beyond it the form is an\n"
          "       extrapolation. c=0: the unconstrained c was negative, refitted with c held at 0.\n\n";
  text += "                       fit range (m)   distances used (m)          deviation    MC\n";
  text += "set  E (MeV)   angle   lower-  upper   first-   last    n   RMS %   max % err %  reach  status\n";
  return text;
}

// Largest distance used, in mean free paths of the source photons.
double Reach(const GridPointFit& f) {
  return f.lastDistance / AirMeanFreePath(f.energy);
}

// Whether the values used reach kFitWantedReach mean free paths, or the end of
// the range where that comes first (to the table's last distance there).
bool ReachesWantedDistance(const GridPointFit& f) {
  return f.pointCount > 0 && f.lastDistance >= f.wantedDistance;
}

std::string PointLine(const GridPointFit& f) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer,
                "%3d %8.4f %7.2f %6.1f-%7.1f %7.1f-%7.1f %4zu %7.2f %7.2f %6.2f %6.2f  %s%s\n",
                f.set, f.energy, f.angle, f.range.lower, f.range.upper, f.firstDistance,
                f.lastDistance, f.pointCount, 100.0 * f.rms, 100.0 * f.largestDeviation,
                100.0 * f.largestError, Reach(f), f.meetsQuality ? "ok" : "FAIL",
                f.coefficients.cHeldAtZero ? " c=0" : "");
  return buffer;
}

}  // namespace

QualitySummary SummariseQuality(const std::vector<GridPointFit>& fits) {
  QualitySummary summary;
  for (const GridPointFit& f : fits) {
    ++summary.total;
    summary.largestRms = std::max(summary.largestRms, f.rms);
    summary.largestDeviation = std::max(summary.largestDeviation, f.largestDeviation);
    if (ReachesWantedDistance(f)) {
      ++summary.reachingWantedDistance;
    }
    if (f.coefficients.cHeldAtZero) {
      ++summary.cHeldAtZero;
    }
    if (!f.meetsQuality && f.tooFewPreciseValues) {
      ++summary.failingForStatistics;
    }
    if (f.meetsQuality) {
      ++summary.passing;
      summary.largestDeviationPassing = std::max(summary.largestDeviationPassing, f.largestDeviation);
    }
  }
  summary.holds = summary.total > 0 && static_cast<double>(summary.passing) >=
                                           kFitPassingFractionRequired * static_cast<double>(summary.total);
  return summary;
}

std::string QualitySummaryText(const QualitySummary& s) {
  char buffer[600];
  std::snprintf(buffer, sizeof buffer,
                "Fit quality (RMS <= 5%% and largest deviation <= 15%%): %zu of %zu grid points "
                "(%.1f%%), required 95%%: %s.\n"
                "Largest RMS %.2f%%, largest deviation %.2f%% (%.2f%% over the grid points within "
                "the limits).\n"
                "Outside the limits: %zu for the Monte Carlo statistics (fewer than %zu values "
                "with relative error below 2%%), %zu for the fitted form.\n"
                "Values below 2%% error reach %g mean free paths (or the end of the range) at %zu "
                "of %zu grid points; c held at 0 at %zu.\n",
                s.passing, s.total,
                s.total > 0 ? 100.0 * static_cast<double>(s.passing) / static_cast<double>(s.total) : 0.0,
                s.holds ? "holds" : "DOES NOT HOLD", 100.0 * s.largestRms,
                100.0 * s.largestDeviation, 100.0 * s.largestDeviationPassing,
                s.failingForStatistics, kFitMinimumPoints,
                s.total - s.passing - s.failingForStatistics, kFitWantedReach,
                s.reachingWantedDistance, s.total, s.cHeldAtZero);
  return buffer;
}

std::string FitReportText(const std::vector<GridPointFit>& fits, const std::string& provenance) {
  std::string text = HeaderText(provenance);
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

bool WriteFitReport(const std::string& path, const std::vector<GridPointFit>& fits,
                    const std::string& provenance) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return false;
  }
  out << FitReportText(fits, provenance);
  return static_cast<bool>(out.flush());
}

}  // namespace talmero::lbrf
