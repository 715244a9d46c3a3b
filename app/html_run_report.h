// The HTML run report of --html FILE: what the run states about itself (the
// program, the date it started, its command, the coefficient files and their
// accuracy table, every data file read and its SHA-256) gathered once, and
// the page written again after every case, like the tables.
#pragma once

#include <span>
#include <string>

#include "app/coefficient_search.h"
#include "app/command_line.h"
#include "core/case_result.h"
#include "output/html_report.h"

namespace talmero {

class HtmlRunReport {
public:
  // The coefficient search must have found its folder.
  HtmlRunReport(const CommandLine& options, const CoefficientSearch& search);

  // Replaces the page with every case completed so far; the problem data
  // file (empty at the keyboard) is one of the data files it names. Throws
  // OutputFileError when the page cannot be written.
  void Write(std::span<const CaseResult> cases, const std::string& dataFileName) const;

private:
  std::string fileName_;
  HtmlRunRecord record_;
};

// The run's start as the page gives it, UTC in ISO 8601; SOURCE_DATE_EPOCH
// (seconds), where set, stands for the clock so that a page can be rebuilt
// byte for byte.
[[nodiscard]] std::string RunDate();

// The arguments as one command a POSIX shell reads back the same:
// talmero, then each argument, single-quoted where it holds more than
// letters, digits and -_./=:,+@%.
[[nodiscard]] std::string ShellCommand(const std::vector<std::string>& arguments);

}  // namespace talmero
