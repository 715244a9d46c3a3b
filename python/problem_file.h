// The cases of a problem data file, read by the program's own reader (the
// case records, the energy groups and the geometry records, with the
// program's checks), without a console or a report.
#pragma once

#include <string>
#include <vector>

#include "python/case_values.h"

namespace talmero {

// Every case of the file, in order (the first line, the report file name, is
// read and not used). A value the program refuses throws BadDataStop located
// in the file and case (its diagnostic() is the program's error line); a file
// that cannot be opened, or a value that cannot be read, throws IoFailure.
[[nodiscard]] std::vector<ClassicCase> ReadProblemDataFile(const std::string& path);

}  // namespace talmero
