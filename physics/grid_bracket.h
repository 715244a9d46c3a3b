// The bracket search of the line-beam response grids: for a value and an
// increasing grid, the grid point below it and the partner point that the
// linear interpolation pairs with it. Energies and angles use the same rule.
#pragma once

#include <cstdint>
#include <span>

namespace talmero {

// Indices are 0-based: lower is the grid point i, partner its pair i'.
struct GridBracket {
  std::int32_t lower = 0;
  std::int32_t partner = 1;
};

// Extrapolation: a value at or below the first grid point takes the first
// two points (lower 0, partner 1), a value at or above the last takes the
// last point with the one below it as partner (so the interpolation fraction
// becomes negative and the line through the two end points is continued).
// There is no clamping. Inside, lower is the last point not above the value,
// so a value equal to a grid point gets that point with a fraction of zero.
// The grid must hold at least two points; a NaN ends on the last interval.
inline GridBracket FindGridBracket(std::span<const float> grid, double value) {
  const auto n = static_cast<std::int32_t>(grid.size());
  if (value <= grid[0]) {
    return {0, 1};
  }
  if (value >= grid[n - 1]) {
    return {n - 1, n - 2};
  }
  std::int32_t k = 1;  // first point above the value
  while (k < n - 1 && !(value < grid[k])) {
    ++k;
  }
  return {k - 1, k};
}

}  // namespace talmero
