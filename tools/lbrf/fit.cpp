// "talmero-lbrf fit": reads the Monte Carlo response table, fits the
// three-parameter form at every grid energy and angle of both coefficient
// sets, and writes LOWGAM.DAT, HIGHGAM.DAT and the fit report.
#include "tools/lbrf/fit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lbrf/fit/coefficient_file.h"
#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/dose_check.h"
#include "tools/lbrf/fit/fit_report.h"
#include "tools/lbrf/fit/grid_fit.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {

namespace {

constexpr const char* kFitUsage =
    "usage: talmero-lbrf fit [--table FILE] [--output-dir DIR] [--report FILE]\n"
    "                        [--objective minimax|least-squares] [--off-grid-table FILE]...\n"
    "                        [--c-bound FACTOR]\n"
    "  --table FILE       response table to fit (default data/response/air-response.txt)\n"
    "  --output-dir DIR   folder that receives LOWGAM.DAT and HIGHGAM.DAT (default data)\n"
    "  --report FILE      fit report (default DIR/fit-report.txt)\n"
    "  --objective NAME   minimax in ln R (default) or least-squares (sigma^2 = s^2 + 5%^2)\n"
    "  --off-grid-table FILE  response table at energies off the grid: dose check of the\n"
    "                     program's energy interpolation against it (may be repeated)\n"
    "  --c-bound FACTOR   where the precise values end before the range, c <= FACTOR mu(E)\n"
    "                     (default 1)\n";

// Parses the options; returns false (after a message) on a bad command line,
// and sets `help` when only the usage was asked for.
bool ParseFitOptions(int argc, char** argv, FitOptions& options, bool& help) {
  help = false;
  for (int k = 1; k < argc; ++k) {
    const std::string option = argv[k];
    if (option == "--help" || option == "-h") {
      help = true;
      return true;
    }
    if (k + 1 >= argc) {
      std::fprintf(stderr, "talmero-lbrf fit: %s needs a value.\n%s", option.c_str(), kFitUsage);
      return false;
    }
    const std::string value = argv[++k];
    if (option == "--table") {
      options.table = value;
    } else if (option == "--output-dir") {
      options.outputDirectory = value;
    } else if (option == "--report") {
      options.report = value;
    } else if (option == "--off-grid-table") {
      options.offGridTables.push_back(value);
    } else if (option == "--objective" && (value == "minimax" || value == "least-squares")) {
      options.method.objective =
          value == "minimax" ? FitObjective::kMinimax : FitObjective::kLeastSquares;
    } else if (option == "--c-bound" && std::strtod(value.c_str(), nullptr) > 0.0) {
      options.method.cBoundFactor = std::strtod(value.c_str(), nullptr);
    } else {
      std::fprintf(stderr, "talmero-lbrf fit: unknown option %s.\n%s", option.c_str(), kFitUsage);
      return false;
    }
  }
  return true;
}

}  // namespace

int FitResponseTable(const FitOptions& options) {
  ResponseTable table;
  if (!ReadResponseTable(options.table, table)) {
    std::fprintf(stderr, "talmero-lbrf fit: cannot read the response table %s.\n",
                 options.table.c_str());
    return 1;
  }
  std::vector<GridPointFit> all;
  for (const CoefficientSet& set : CoefficientSets()) {
    const SetFit fit = FitCoefficientSet(table, set, options.method);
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
  const LbrfTables tables = TablesFromFits(all);
  std::string appendix = DoseCheckText(table, tables, options.table);
  for (const std::string& path : options.offGridTables) {
    ResponseTable offGrid;
    if (!ReadResponseTable(path, offGrid)) {
      std::fprintf(stderr, "talmero-lbrf fit: cannot read the response table %s.\n", path.c_str());
      return 1;
    }
    appendix += DoseCheckText(offGrid, tables, path + ", energies off the grid");
  }
  const std::string report =
      options.report.empty() ? options.outputDirectory + "/fit-report.txt" : options.report;
  if (!WriteFitReport(report, all, table.provenance, options.method, appendix)) {
    std::fprintf(stderr, "talmero-lbrf fit: cannot write %s.\n", report.c_str());
    return 1;
  }
  std::printf("wrote %s\n%s", report.c_str(), QualitySummaryText(SummariseQuality(all)).c_str());
  return 0;
}

int RunFit(int argc, char** argv) {
  FitOptions options;
  bool help = false;
  if (!ParseFitOptions(argc, argv, options, help)) {
    return 2;
  }
  if (help) {
    std::printf("%s", kFitUsage);
    return 0;
  }
  return FitResponseTable(options);
}

}  // namespace talmero::lbrf
