// A broken internal invariant (a malformed built-in layout, a channel number
// the program does not have): a programming error, not an input error. It
// travels up to the top level, which writes "Internal fault of the program"
// with the reason and ends the run with status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace talmero {

class InternalFault : public std::logic_error {
public:
  explicit InternalFault(const std::string& what) : std::logic_error(what) {}
};

}  // namespace talmero
