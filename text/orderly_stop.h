// The orderly stop of a run as a signal that travels up to the program's top
// level: the end of the problem data file, a refused data-file value and the
// shielded energy check are one. The top level writes the signal's console
// line, if any, then "Stop - Program terminated." and ends with status 0.
#pragma once

#include <string>
#include <utility>

namespace talmero {

class OrderlyStop {
public:
  OrderlyStop() = default;
  // consoleLine: the text of a list-directed console record shown before the stop line.
  explicit OrderlyStop(std::string consoleLine) : consoleLine_(std::move(consoleLine)) {}

  [[nodiscard]] const std::string& consoleLine() const {
    return consoleLine_;
  }

private:
  std::string consoleLine_;
};

}  // namespace talmero
