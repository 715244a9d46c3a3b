// The fitted coefficients a, b, c of the three-parameter line-beam response
// approximation, by coefficient set (low- and high-energy), energy index and
// angle index, as a value: loaders/lbrf_table_file.h reads them from LOWGAM.DAT
// and HIGHGAM.DAT, the generator writes them.
#pragma once

namespace talmero {

// Index [s][i][j] holds set s+1, energy index i+1, angle index j+1; cells that
// the high-energy set does not fill stay zero.
struct LbrfTables {
  double a[2][15][20] = {};
  double b[2][15][20] = {};
  double c[2][15][20] = {};
};

}  // namespace talmero
