// The fitted coefficients a, b, c of the three-parameter line-beam response
// approximation, by coefficient set (low- and high-energy), energy index and
// angle index, as loaded once at start-up from LOWGAM.DAT and HIGHGAM.DAT.
#pragma once

#include <filesystem>

namespace talmero {

// Index [s][i][j] holds set s+1, energy index i+1, angle index j+1; cells that
// the high-energy set does not fill stay zero.
struct LbrfTables {
  double a[2][15][20] = {};
  double b[2][15][20] = {};
  double c[2][15][20] = {};
};

// Reads LOWGAM.DAT and HIGHGAM.DAT from the folder (the working folder when
// empty, and the files are then named without a folder in the diagnostics).
// Returns every triple loaded, or throws IoFailure naming the faulty file (and
// the line, for an energy or angle off the grids or a coefficient out of range).
[[nodiscard]] LbrfTables LoadLbrfTables(const std::filesystem::path& folder);

}  // namespace talmero
