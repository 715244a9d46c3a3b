// The fit step of the coefficient generator: weighted least-squares fit of the
// three-parameter form to the simulated response, coefficient files and fit report.
#pragma once

#include <string>
#include <vector>

#include "tools/lbrf/fit/grid_fit.h"

namespace CLI {
class App;
}

namespace talmero::lbrf {

// Where the fit reads and writes; the defaults are the shipped locations,
// relative to the repository root.
struct FitOptions {
  std::string table = "data/response/air-response.txt";
  std::string outputDirectory = "data";  // receives LOWGAM.DAT and HIGHGAM.DAT
  std::string report;                    // empty: <outputDirectory>/fit-report.txt
  FitMethod method;
  // Tables at energies off the coefficient grids (same layout): the program's
  // energy interpolation is checked in dose terms against each.
  std::vector<std::string> offGridTables;
};

// Reads the response table, fits both coefficient sets, writes both files and
// the fit report, and prints the quality summary; returns the exit status
// (0 when every file was written, whatever the fit quality).
int FitResponseTable(const FitOptions& options);

// Registers the options of "talmero-lbrf fit" on `app`, bound to `options`.
void AddFitOptions(CLI::App& app, FitOptions& options);

}  // namespace talmero::lbrf
