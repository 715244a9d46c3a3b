// The HTML run report of --html FILE: what the run states about itself (the
// program, the date it started, its command, the coefficient files and their
// accuracy table, every data file read and its SHA-256) gathered once, every
// case kept, and the page written again as cases complete and at the end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/case_file.h"
#include "app/coefficient_search.h"
#include "app/command_line.h"
#include "core/case_result.h"
#include "output/html_report.h"
#include "output/output_file.h"

namespace talmero {

// An HTML report file that cannot be written (the failure names it apart
// from the tables).
class HtmlReportFileError : public OutputFileError {
public:
  using OutputFileError::OutputFileError;
};

class HtmlRunReport {
public:
  // The coefficient search must have found its folder; the problem data file
  // (empty at the keyboard) and the nuclide library (empty where none was
  // read) are among the data files the page names.
  HtmlRunReport(const CommandLine& options, const CoefficientSearch& search,
                const std::string& dataFileName, const std::string& nuclideLibraryFile = {});

  // Numbers the case (1 for the run's first) and keeps it whole, since the
  // page holds every case's table; the page is written again after cases 1,
  // 2, 4, 8, ..., so that writing costs at most twice the final page. Throws
  // HtmlReportFileError.
  // A case of a case file also brings what the file states of its source.
  void Add(CaseResult result, std::optional<SourceDescription> source = std::nullopt);

  // Writes the page with every case added, if the last writing lacks any (at
  // the end of the run, however it ends). Throws HtmlReportFileError.
  void Finish();

private:
  // The stated accuracy of the fitted form: accuracy.txt beside its files.
  void LoadAccuracyTable(const std::string& folder);
  void Write();

  std::string fileName_;
  HtmlRunRecord record_;
  std::vector<CaseResult> cases_;
  std::size_t writtenCases_ = 0;  // cases in the page as written
};

// What the case file states of the source of each classic case of
// ClassicProblemData, in order.
[[nodiscard]] std::vector<std::optional<SourceDescription>>
SourceDescriptionsOf(const CaseFile& caseFile);

// The run's start as the page gives it, UTC in ISO 8601; SOURCE_DATE_EPOCH
// (seconds), where set, stands for the clock so that a page can be rebuilt
// byte for byte.
[[nodiscard]] std::string RunDate();

// The arguments as one command a POSIX shell reads back the same:
// talmero, then each argument, single-quoted where it holds more than
// letters, digits and -_./=:,+@%.
[[nodiscard]] std::string ShellCommand(const std::vector<std::string>& arguments);

}  // namespace talmero
