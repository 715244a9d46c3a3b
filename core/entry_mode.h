// Where the data of the run's cases come from: the keyboard dialogue or the
// problem data file, as the user chooses at start-up (1 or 2).
#pragma once

#include <cstdint>

namespace talmero {

enum class EntryMode : std::int32_t { kKeyboard = 1, kDataFile = 2 };

// The answers the start-up question takes: 1 keyboard, 2 file.
[[nodiscard]] constexpr bool IsEntryModeCode(std::int32_t code) {
  return code == 1 || code == 2;
}

// The mode of a code that IsEntryModeCode accepts.
[[nodiscard]] constexpr EntryMode EntryModeOfCode(std::int32_t code) {
  return static_cast<EntryMode>(code);
}

}  // namespace talmero
