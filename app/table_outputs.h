// The machine-readable outputs of a run asked for on the command line: the
// CSV and JSON tables and the dose plot. Each completed case is added once:
// its lines are appended to the CSV, it is written into the JSON document
// over the document's closing lines (the file stays valid after every case),
// and a thinned copy of its curve is kept for the plot. Nothing else of a
// case is kept, so a long batch needs memory for one case's rows and the
// plot's curves, and time in proportion to its cases.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/case_result.h"

namespace talmero {

class AppendedFile;
class ClosedListFile;

class TableOutputs {
public:
  explicit TableOutputs(const CommandLine& options);
  ~TableOutputs();
  TableOutputs(const TableOutputs&) = delete;
  TableOutputs& operator=(const TableOutputs&) = delete;

  // Numbers the case (1 for the run's first), writes it to the tables and
  // keeps its curve; the plot is redrawn after cases 1, 2, 4, 8, ... so that
  // drawing costs at most twice the final picture. Throws OutputFileError
  // naming a file that cannot be written.
  void Add(CaseResult result);

  // Draws the plot with every case added, if the last drawing lacks any (at
  // the end of the run, however it ends). Throws OutputFileError.
  void Finish();

  [[nodiscard]] int caseCount() const {
    return caseCount_;
  }

private:
  const CommandLine& options_;
  int caseCount_ = 0;
  std::unique_ptr<AppendedFile> csv_;
  std::unique_ptr<ClosedListFile> json_;
  std::vector<CaseResult> plotCurves_;  // every case, its rows thinned
  int plottedCases_ = 0;                // cases in the plot file as drawn
};

// The case's rows as its plot curve keeps them: every row up to the 20th,
// then only a row at least 5% farther than the last one kept, and the last
// row; at most some 150 rows of a 10 001-row table, 0.02 decade apart on the log
// axis (a few pixels), where the whole table would draw 10 001 symbols.
[[nodiscard]] CaseResult PlotCurveOf(const CaseResult& result);

// The output files the options name, in the order --csv, --json, --plot,
// --html.
[[nodiscard]] std::vector<std::string> OutputFilesOf(const CommandLine& options);

// True when the name leads to one of the output files (as an existing file
// or as the same absolute path).
[[nodiscard]] bool NamesAnOutputFile(const std::vector<std::string>& outputFiles,
                                     const std::string& name);

// A one-line message when an output file would replace one of the run's
// input files (any spelling of the name) or another output, would take the
// name of a coefficient file, or has a name too long to be a file name; ""
// otherwise.
[[nodiscard]] std::string OutputFileConflict(const CommandLine& options,
                                             const std::vector<std::string>& inputFiles);

}  // namespace talmero
