// Where the data of the run's cases come from: the keyboard dialogue or the
// problem data file, as the user chooses at start-up (1 or 2).
#pragma once

#include <cstdint>

namespace talmero {

enum EntryMode : std::int32_t { kKeyboard = 1, kDataFile = 2 };

}  // namespace talmero
