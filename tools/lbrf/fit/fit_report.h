// The fit report: for every grid point of both sets the distance range, the
// number of values fitted, the RMS and largest relative deviation of the
// fitted form from the Monte Carlo values, then the quality summary (at least
// 95% of the grid points within 5% RMS and 15% largest deviation) and the list
// of the grid points outside those limits with the reason.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/lbrf/fit/grid_fit.h"

namespace talmero::lbrf {

struct QualitySummary {
  std::size_t total = 0;
  std::size_t passing = 0;
  std::size_t failingForStatistics = 0;  // too few values with relative error below 5%
  std::size_t reachingWantedDistance = 0;
  std::size_t cAtLowerBound = 0;
  std::size_t cAtUpperBound = 0;
  std::size_t farFieldCompared = 0;  // grid points with values beyond the reach to compare
  double farFieldMedian = 0.0;       // median and 90th percentile of their far-field deviation
  double farFieldNinetieth = 0.0;
  double largestRms = 0.0;
  double largestDeviation = 0.0;
  double largestDeviationPassing = 0.0;  // over the grid points that meet the limits
};

[[nodiscard]] QualitySummary SummariseQuality(const std::vector<GridPointFit>& fits);

// The report text; `provenance` is the response table's provenance line.
[[nodiscard]] std::string FitReportText(const std::vector<GridPointFit>& fits,
                                        const std::string& provenance,
                                        const FitMethod& method = {});

// Writes the report text followed by `appendix` (further checks, may be empty).
[[nodiscard]] bool WriteFitReport(const std::string& path, const std::vector<GridPointFit>& fits,
                                  const std::string& provenance, const FitMethod& method,
                                  const std::string& appendix = {});

// The one-paragraph summary printed at the end of a fit run.
[[nodiscard]] std::string QualitySummaryText(const QualitySummary& summary);

}  // namespace talmero::lbrf
