// The run report as one self-contained HTML page, the second report of a run
// (the classic report file stays as it is): what ran (program, date, command),
// the identity of every data file used (SHA-256), and for each case its
// inputs with their units, the source strength, the quantity and response
// model with the stated accuracy at the case's energies and distances, its
// warnings and its dose table (doses, and rates in the run's unit), then the
// plot of every case inline as SVG. Every text from the user is escaped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/case_result.h"
#include "output/accuracy_table.h"

namespace talmero {

struct DataFileIdentity {
  std::string role;  // what the run read it for
  std::string path;
  std::uintmax_t bytes = 0;
  std::string sha256;  // 64 hex digits
};

// A nuclide of a case's source at its activity.
struct SourceNuclide {
  std::string name;           // "Co-60"
  std::string activityGiven;  // as the case file writes it ("2 Ci")
  double activityBq = 0;
};

// What a case file states of a case's source that its groups no longer
// show: its nuclides, how many photons per second its groups emit, and the
// lines below 0.02 MeV left out of them.
struct SourceDescription {
  std::vector<SourceNuclide> nuclides;  // none for a source of lines
  double photonRate = 0;                // photons per second of the groups
  std::size_t linesLeftOut = 0;
  double photonShareLeftOut = 0;  // of the photons of every line
  double energyShareLeftOut = 0;  // of the photon energy of every line
};

struct HtmlRunRecord {
  std::string program;        // "TALMERO 2.3"
  std::string date;           // UTC, ISO 8601
  std::string command;        // the command line as a shell would take it
  std::string responseModel;  // the response model and where its files came from
  std::vector<DataFileIdentity> dataFiles;
  std::optional<AccuracyTable> accuracy;  // of the coefficient set, where it has one
  std::string accuracyNote;               // without one: why not
  std::string plotSvg;                    // empty where the build draws no plots
  std::vector<std::string> warnings;      // of the run as a whole
  // The source of each case by case number - 1, where a case file describes
  // it (a case beyond the end, or without a value, has only its groups).
  std::vector<std::optional<SourceDescription>> caseSources;
};

[[nodiscard]] std::string HtmlReport(const HtmlRunRecord& run, std::span<const CaseResult> cases);

// Text for an HTML element or attribute: valid UTF-8 (an invalid byte becomes
// U+FFFD) with & < > " ' as character references.
[[nodiscard]] std::string HtmlEscaped(std::string_view text);

}  // namespace talmero
