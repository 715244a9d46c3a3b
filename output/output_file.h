// Writing a machine-readable table to its file. The file is replaced as a
// whole, so that it always holds the cases completed so far.
#pragma once

#include <stdexcept>
#include <string>

namespace talmero {

// A table or plot file that cannot be written: what() says so, naming it.
class OutputFileError : public std::runtime_error {
public:
  explicit OutputFileError(const std::string& fileName)
      : std::runtime_error("cannot write the file " + fileName), fileName_(fileName) {}
  [[nodiscard]] const std::string& fileName() const {
    return fileName_;
  }

private:
  std::string fileName_;
};

// Replaces the file's contents with text; throws OutputFileError.
void WriteTextFile(const std::string& fileName, const std::string& text);

}  // namespace talmero
