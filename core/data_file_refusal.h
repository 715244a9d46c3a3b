// A problem data file that holds a value the program refuses. The run ends on
// the console as it always has, with the message and the stop line, but with
// the failure status and one line on the error stream that names the file,
// the case, the value and what is allowed. Thrown where the value is checked
// (case input, geometry record) and caught by the case loop, which knows the
// file and the case.
#pragma once

#include <string>

namespace talmero {

struct DataFileRefusal {
  std::string consoleMessage;  // e.g. "**** Error in data file: Program stopped"
  std::string reason;          // e.g. "geometry type 4 is refused; it must be 1, 2 or 3"
};

inline constexpr const char* kDataFileErrorMessage = "**** Error in data file: Program stopped";

}  // namespace talmero
