// The fitted coefficients a, b, c of the three-parameter line-beam response
// approximation, by coefficient set (low- and high-energy), energy index and
// angle index, as loaded once at start-up from LOWGAM.DAT and HIGHGAM.DAT.
#pragma once

#include <string>

namespace talmero {

// Index [s][i][j] holds set s+1, energy index i+1, angle index j+1; cells that
// the high-energy set does not fill stay zero.
struct LbrfTables {
  double a[2][15][20] = {};
  double b[2][15][20] = {};
  double c[2][15][20] = {};
};

// Reads LOWGAM.DAT (channel 21) and HIGHGAM.DAT (channel 23) from a folder
// ("" for the working folder, where the plain names are used). Returns with
// every triple loaded, or ends the run through the failure exit naming the
// faulty file.
void LoadLbrfTables(LbrfTables& tables, const std::string& folder);

// From the working folder.
void LoadLbrfTables(LbrfTables& tables);

}  // namespace talmero
