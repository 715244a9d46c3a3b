// "talmero-lbrf fit": reads the Monte Carlo response table, fits the
// three-parameter form at every grid energy and angle of both coefficient
// sets, and writes LOWGAM.DAT, HIGHGAM.DAT and the fit report.
#include "tools/lbrf/fit.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lbrf/fit/coefficient_file.h"
#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/fit_report.h"
#include "tools/lbrf/fit/grid_fit.h"
#include "tools/lbrf/fit/point_source_check.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {

int FitResponseTable(const FitOptions& options) {
  ResponseTable table;
  if (!ReadResponseTable(options.table, table)) {
    std::fprintf(stderr, "talmero-lbrf fit: cannot read the response table %s.\n",
                 options.table.c_str());
    return 1;
  }
  std::vector<GridPointFit> all;
  for (const CoefficientSet& set : CoefficientSets()) {
    const SetFit fit = FitCoefficientSet(table, set);
    if (!fit.error.empty()) {
      std::fprintf(stderr, "talmero-lbrf fit: %s (%s).\n", fit.error.c_str(), set.fileName.c_str());
      return 1;
    }
    const std::string path = options.outputDirectory + "/" + set.fileName;
    if (!WriteCoefficientFile(path, set, fit.points)) {
      std::fprintf(stderr, "talmero-lbrf fit: cannot write %s.\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    all.insert(all.end(), fit.points.begin(), fit.points.end());
  }
  const std::string report =
      options.report.empty() ? options.outputDirectory + "/fit-report.txt" : options.report;
  if (!WriteFitReport(report, all, table.provenance, PointSourceCheckText(table, all))) {
    std::fprintf(stderr, "talmero-lbrf fit: cannot write %s.\n", report.c_str());
    return 1;
  }
  std::printf("wrote %s\n%s", report.c_str(), QualitySummaryText(SummariseQuality(all)).c_str());
  return 0;
}

void AddFitOptions(CLI::App& app, FitOptions& options) {
  app.add_option("--table", options.table, "response table to fit")->capture_default_str();
  app.add_option("--output-dir", options.outputDirectory,
                 "folder that receives LOWGAM.DAT and HIGHGAM.DAT")
      ->capture_default_str();
  app.add_option("--report", options.report, "fit report (default: DIR/fit-report.txt)");
}

}  // namespace talmero::lbrf
