// The two coefficient sets the program reads, as the fit sees them: file name,
// energies and beam angles, every grid value held to single precision and
// widened exactly as the program's evaluation uses it.
#pragma once

#include <string>
#include <vector>

namespace talmero::lbrf {

struct CoefficientSet {
  int number = 0;                // 1 low-energy set, 2 high-energy set
  std::string fileName;          // LOWGAM.DAT or HIGHGAM.DAT
  std::vector<double> energies;  // MeV, float grid values widened
  std::vector<double> angles;    // degrees, float grid values widened
};

// Both sets in file order: set 1 (LOWGAM.DAT), then set 2 (HIGHGAM.DAT).
[[nodiscard]] std::vector<CoefficientSet> CoefficientSets();

// The overall factor kappa of the approximation, 1.308e-11 held as a float and
// widened: the value the program multiplies by.
[[nodiscard]] double LbrfKappa();

// Position of `value` in `grid` within a relative tolerance (grid values may
// come as widened floats or as their decimal text); -1 when absent.
[[nodiscard]] int FindGridValue(const std::vector<double>& grid, double value);

}  // namespace talmero::lbrf
