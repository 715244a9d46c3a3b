// The machine-readable outputs of a run asked for on the command line: the
// CSV and JSON tables and the dose plot. They are rewritten after every case,
// so that, like the report file, they hold every case completed so far
// whichever way the run ends.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/case_result.h"

namespace talmero {

// Writes every output the options name; throws OutputFileError naming a file
// that cannot be written.
void WriteTableOutputs(const CommandLine& options, std::span<const CaseResult> cases);

// The output files the options name, in the order --csv, --json, --plot,
// --html.
[[nodiscard]] std::vector<std::string> OutputFilesOf(const CommandLine& options);

// True when the name leads to one of the output files (as an existing file
// or as the same absolute path).
[[nodiscard]] bool NamesAnOutputFile(const std::vector<std::string>& outputFiles,
                                     const std::string& name);

// A one-line message when an output file would replace one of the run's
// input files (any spelling of the name) or another output; "" otherwise.
[[nodiscard]] std::string OutputFileConflict(const CommandLine& options,
                                             const std::vector<std::string>& inputFiles);

}  // namespace talmero
