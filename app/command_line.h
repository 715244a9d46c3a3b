// The program's command line: options for batch runs and machine-readable
// output, and the plain names that blank file-name answers take, in order.
// Parsed before anything is asked, so that a mistyped option costs nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/dose_quantity.h"
#include "core/dose_rate_unit.h"
#include "core/monte_carlo_dose.h"
#include "core/run_settings.h"

namespace talmero {

// The exit status of a command line that cannot be used.
inline constexpr int kUsageExitStatus = 2;

struct CommandLine {
  bool help = false;                 // --help: usage, options, coefficient places
  bool version = false;              // --version: version and the coefficient files
  std::optional<std::string> input;  // --input FILE: run this problem data file
  bool quiet = false;                // --quiet: the report only to the report file
  std::optional<std::string> csv;    // --csv FILE
  std::optional<std::string> json;   // --json FILE
  std::optional<std::string> plot;   // --plot FILE (SVG, or PNG by its name)
  // --quantity: the dose quantity of the tables (its own coefficient files).
  DoseQuantity quantity = DoseQuantity::kAirDose;
  // --response: the three-parameter form (classic) or the tabulated set (table).
  ResponseModelKind response = ResponseModelKind::kClassic;
  // --response-tolerance FRACTION: table mode's direction-integral tolerance.
  std::optional<double> responseTolerance;
  // --activity BQ and --photons-per-decay Y: dose rates per hour in the
  // machine-readable tables and the plot. Without Y the group frequencies are
  // photons per decay.
  std::optional<double> activity;
  std::optional<double> photonsPerDecay;
  // --rate-unit U: the unit of those rates (uSv/h, mSv/h, mSv/y, mrem/h or
  // Sv/h for a quantity in Sv; Gy/h or R/h for the air dose).
  std::optional<DoseRateUnit> rateUnit;
  std::optional<std::string> html;     // --html FILE: the run report as one HTML page
  std::vector<std::string> names;      // arguments that are not options, in order
  std::vector<std::string> arguments;  // every argument after the program name, as given
  // --case FILE: run the case file; --write-classic FILE: write its classic
  // problem data file instead; --to-case FILE: write the classic file FILE
  // as a case file on the standard output.
  std::optional<std::string> caseFile;
  std::optional<std::string> writeClassic;
  std::optional<std::string> toCase;
  // --monte-carlo HISTORIES and the --mc-... options: the Monte Carlo
  // reference of every case, after its table (builds with the photon
  // transport only).
  std::optional<std::size_t> monteCarloHistories;
  MonteCarloSettings monteCarlo;
  bool monteCarloDataGiven = false;  // --mc-data: the cross sections are not searched for
};

// Source photons per hour of the options' activity, if one is given:
// activity x photons per decay (1 without it) x 3600 s.
[[nodiscard]] std::optional<double> PhotonsPerHour(const CommandLine& options);

// A parse gives the options or a one-line message saying what is wrong.
struct CommandLineParse {
  CommandLine options;
  std::string error;  // empty when the command line is usable
};

// True when this build has options at all; without them (the classic
// program) every argument is a name.
[[nodiscard]] bool CommandLineOptionsBuiltIn();

// Parses the arguments after the program name. Arguments that do not start
// with "-" are names, and so is every argument after a lone "--". An unknown
// option (any other argument that starts with "-"), an option without its
// value (or with an option where the value belongs) or a repeated option is
// an error.
[[nodiscard]] CommandLineParse ParseCommandLine(std::span<const std::string> arguments);

// The --help text: usage, every option, and the footer (where the coefficient
// files are looked for) that the caller supplies.
[[nodiscard]] std::string UsageText(const std::string& footer);

}  // namespace talmero
