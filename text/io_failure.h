// A read, open or write failure that no branch of the program takes: it
// travels up to the program's top level, which writes the three-line
// diagnostic "<failure> during <operation> of file <fileName>" / "- <description>"
// on the error stream and ends the run with status 1.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace talmero {

class IoFailure : public std::runtime_error {
public:
  IoFailure(std::string_view failure, std::string_view operation, std::string_view fileName,
            std::string_view description)
      : std::runtime_error(std::string(failure) + " during " + std::string(operation) +
                           " of file " + std::string(fileName)),
        failure_(failure), operation_(operation), fileName_(fileName), description_(description) {}

  // "End of file", "Malformed value", "File not found", ...
  [[nodiscard]] const std::string& failure() const {
    return failure_;
  }
  // "read", "open" or "write".
  [[nodiscard]] const std::string& operation() const {
    return operation_;
  }
  // The file as opened, or "(keyboard)".
  [[nodiscard]] const std::string& fileName() const {
    return fileName_;
  }
  // One sentence on what went wrong.
  [[nodiscard]] const std::string& description() const {
    return description_;
  }

private:
  std::string failure_;
  std::string operation_;
  std::string fileName_;
  std::string description_;
};

// The name the keyboard goes by in the diagnostics.
inline constexpr std::string_view kKeyboardName = "(keyboard)";

}  // namespace talmero
