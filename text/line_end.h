// Whether a record ends its line: the last record of a layout ended by "\" or
// "$" does not, so that what follows (a keyboard answer, the next statement)
// continues that line.
#pragma once

#include <cstddef>

namespace talmero {

enum class LineEnd { kAdvance, kNoAdvance };

// The line end of record `index` of `count` records of a statement that ends
// without advancing when noAdvance.
[[nodiscard]] constexpr LineEnd LineEndOfRecord(bool noAdvance, std::size_t index,
                                                std::size_t count) {
  return noAdvance && index + 1 == count ? LineEnd::kNoAdvance : LineEnd::kAdvance;
}

}  // namespace talmero
