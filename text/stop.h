// The two ways a run ends: the orderly stop ("Stop - Program terminated.",
// exit status 0) and the failure exit (a three-line diagnostic on the error
// stream, exit status 1). Both write out the report file before the process ends.
#pragma once

#include <string_view>

namespace talmero {

[[noreturn]] void StopProgram();

// The end of a run on bad data in the problem data file: the console ends as
// the orderly stop does (the stop line), the error stream gets
// `diagnosticLine`, and the exit status is 1, since such a run is no success.
[[noreturn]] void StopOnBadData(std::string_view diagnosticLine);

// Writes a line end, then "<failure> during <operation> of file <fileName>"
// style line, then "- <description>", and exits with status 1.
[[noreturn]] void FailureExit(std::string_view failure, std::string_view operation,
                              std::string_view fileName, std::string_view description);

// A broken internal invariant (a malformed built-in layout): diagnostic, status 1.
[[noreturn]] void InternalFault(std::string_view what);

} // namespace talmero
