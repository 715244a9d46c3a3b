// The end of a run on bad data in the problem data file, as a signal that
// travels up to the program's top level: a refused value, an invalid or
// unreadable geometry record, a shield over a group above 10 MeV. The console
// ends as the orderly stop does (the signal's line, then the stop line), but
// the error stream gets one line naming the file, the case, the value and
// what is allowed, and the exit status is 1: such a run is no success.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace talmero {

class BadDataStop {
public:
  // consoleLine: the list-directed console record before the stop line;
  // reason: "Geometry type 4 is refused; it must be 1, 2 or 3".
  BadDataStop(std::string consoleLine, std::string reason)
      : consoleLine_(std::move(consoleLine)), reason_(std::move(reason)) {}

  [[nodiscard]] const std::string& consoleLine() const {
    return consoleLine_;
  }
  [[nodiscard]] const std::string& reason() const {
    return reason_;
  }

  // Where the bad data stood, added by the case loop that knows it.
  void Locate(const std::string& fileName, std::int32_t caseNumber) {
    fileName_ = fileName;
    caseNumber_ = caseNumber;
  }

  // "Error in data file problem.inp, case 1: <reason>."
  [[nodiscard]] std::string diagnostic() const {
    return "Error in data file " + fileName_ + ", case " + std::to_string(caseNumber_) + ": " +
           reason_ + ".";
  }

private:
  std::string consoleLine_;
  std::string reason_;
  std::string fileName_;
  std::int32_t caseNumber_ = 0;
};

// The console line of a refused value or geometry record.
inline constexpr const char* kDataFileErrorLine = "**** Error in data file: Program stopped";

}  // namespace talmero
