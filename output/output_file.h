// Writing a machine-readable table to its file. The file is replaced as a
// whole, so that it always holds the cases completed so far.
#pragma once

#include <stdexcept>
#include <string>

namespace talmero {

// A table or plot file that cannot be written: what() names the file.
class OutputFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Replaces the file's contents with text; throws OutputFileError.
void WriteTextFile(const std::string& fileName, const std::string& text);

}  // namespace talmero
