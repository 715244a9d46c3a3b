// "talmero-lbrf fit": reads the Monte Carlo response table, fits the
// three-parameter form at every grid energy and angle of both coefficient
// sets, and writes LOWGAM.DAT, HIGHGAM.DAT and the fit report.
#include "tools/lbrf/fit.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lbrf/adjoint/adjoint_command.h"
#include "tools/lbrf/fit/coefficient_file.h"
#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/dose_check.h"
#include "tools/lbrf/fit/fit_report.h"
#include "tools/lbrf/fit/grid_fit.h"
#include "tools/lbrf/option_checks.h"
#include "tools/lbrf/response_table.h"
#include "tools/lbrf/simulate.h"

namespace talmero::lbrf {

namespace {

// The files a fit writes must not be the tables it reads: a report named
// like its --table, or an --output-dir that holds the table as LOWGAM.DAT,
// would replace the input. Returns the message, or "".
std::string OutputReplacingInput(const FitOptions& options, const std::string& report) {
  // The off-grid tables matter as much as the main one: FitResponseTable reads them only after the
  // coefficient files are written, so an overwritten one would be read back as a coefficient file.
  std::vector<std::string> inputs{options.table};
  inputs.insert(inputs.end(), options.offGridTables.begin(), options.offGridTables.end());
  // The report is listed apart from the coefficient files because --report can place it outside
  // the output folder.
  std::vector<std::string> outputs{report};
  for (const CoefficientSet& set : CoefficientSets()) {
    outputs.push_back(options.outputDirectory + "/" + set.fileName);
  }
  for (const std::string& output : outputs) {
    for (const std::string& input : inputs) {
      if (SameFilePath(output, input)) {
        return output + " would replace the response table " + input;
      }
    }
  }
  return "";
}

}  // namespace

// Checks the paths, reads the table, fits and writes one coefficient set after the other, then
// checks the doses from all fits together and writes the report last. Status 2 means conflicting
// paths, as for a bad option; 1 means that reading, fitting or writing failed.
int FitResponseTable(const FitOptions& options) {
  // The default is worked out here and not in the options, so that it follows the final output
  // folder: with --output-dir out it is out/fit-report.txt.
  const std::string report =
      options.report.empty() ? options.outputDirectory + "/fit-report.txt" : options.report;
  if (const std::string conflict = OutputReplacingInput(options, report); !conflict.empty()) {
    std::fprintf(stderr, "talmero-lbrf fit: %s (see --help).\n", conflict.c_str());
    return 2;
  }
  ResponseTable table;
  if (!ReadResponseTable(options.table, table)) {
    std::fprintf(stderr, "talmero-lbrf fit: cannot read the response table %s.\n",
                 options.table.c_str());
    return 1;
  }
  // Collects the grid points of the sets in the order of CoefficientSets(), for the dose check,
  // the report and the quality summary.
  std::vector<GridPointFit> all;
  for (const CoefficientSet& set : CoefficientSets()) {
    // The sets are written as they are fitted, so a failure in a later set returns after the
    // earlier file has already been replaced.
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
    // The off-grid check uses the same fitted tables and is also given the table they were fitted
    // to.
    appendix += DoseCheckText(offGrid, tables, path + ", energies off the grid", &table);
  }
  if (!WriteFitReport(report, all, table.provenance, options.method, appendix)) {
    std::fprintf(stderr, "talmero-lbrf fit: cannot write %s.\n", report.c_str());
    return 1;
  }
  std::printf("wrote %s\n%s", report.c_str(), QualitySummaryText(SummariseQuality(all)).c_str());
  return 0;
}

// The default_str texts of --quantity and --objective only appear in the help. When such an option
// is absent its callback does not run and the initial values in FitOptions and FitMethod apply, so
// the two must agree.
void AddFitOptions(CLI::App& app, FitOptions& options) {
  // Before --table and --output-dir, which override the quantity's defaults.
  app.add_option_function<std::string>(
         "--quantity",
         [&options](const std::string& name) {
           // The dereference relies on the IsMember check, which runs before this callback. A name
           // added to that list must also be known to ParseDoseQuantity.
           const DoseQuantity quantity = *ParseDoseQuantity(name);
           options.outputDirectory = CoefficientFolder(quantity);
           if (quantity == DoseQuantity::kAirDose) {
             options.table = ResponseTablePath(quantity);
           } else {
             options.table = AdjointTablePath(quantity);
             // The file check of --off-grid-table covers only paths given by the user, so a
             // missing default table is first noticed when FitResponseTable reads it.
             options.offGridTables = {AdjointOffGridTablePath(quantity)};
           }
         },
         "dose quantity of the response: sets the defaults of --table, --off-grid-table "
         "(data/response/QUANTITY-response-adjoint.txt and "
         "QUANTITY-response-offgrid-adjoint.txt, the shipped tables) and --output-dir "
         "(data/QUANTITY); air-dose: the classic files")
      ->check(CLI::IsMember({"air-dose", "h10", "effective-ap", "effective-iso"}).description(""))
      ->type_name("air-dose|h10|effective-ap|effective-iso")
      ->default_str("air-dose");
  app.add_option("--table", options.table, "response table to fit")->capture_default_str();
  app.add_option("--output-dir", options.outputDirectory,
                 "folder that receives LOWGAM.DAT and HIGHGAM.DAT")
      ->capture_default_str();
  // No default is captured because an empty string is the signal to derive the path from the
  // output folder.
  app.add_option("--report", options.report, "fit report (default: DIR/fit-report.txt)");
  app.add_option_function<std::string>(
         "--objective",
         [&options](const std::string& name) {
           // IsMember leaves just two names, so anything other than minimax is least-squares.
           options.method.objective =
               name == "minimax" ? FitObjective::kMinimax : FitObjective::kLeastSquares;
         },
         "minimax: the largest |ln R_fit - ln R| as small as it can be; least-squares: "
         "weights 1/sigma^2, sigma^2 = s^2 + (5%)^2, s the relative error of R")
      ->check(CLI::IsMember({"minimax", "least-squares"}).description(""))
      ->type_name("minimax|least-squares")
      ->default_str("minimax");
  app.add_option("--c-bound", options.method.cBoundFactor,
                 "where the precise values end before the fit range, c <= FACTOR mu(E), mu "
                 "the attenuation coefficient of the source photons")
      ->check(PositiveNumber())
      ->capture_default_str();
  app.add_option("--off-grid-table", options.offGridTables,
                 "response table at energies off the coefficient grid (same layout): the "
                 "program's energy interpolation checked in dose terms against it; may be "
                 "repeated")
      ->check(CLI::ExistingFile);
}

}  // namespace talmero::lbrf
