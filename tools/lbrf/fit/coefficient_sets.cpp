// Builds the fit's view of the two coefficient grids from the program's own
// single-precision grid tables, so the fit and the evaluation agree to the bit.
#include "tools/lbrf/fit/coefficient_sets.h"

#include <cmath>
#include <cstddef>

#include "physics/lbrf_grid.h"

namespace talmero::lbrf {

namespace {

template <std::size_t N> std::vector<double> Widen(const std::array<float, N>& values) {
  std::vector<double> widened;
  for (float v : values) {
    widened.push_back(static_cast<double>(v));
  }
  return widened;
}

}  // namespace

std::vector<CoefficientSet> CoefficientSets() {
  return {
      {1, "LOWGAM.DAT", Widen(kLbrfLowEnergies), Widen(kLbrfLowAngles)},
      {2, "HIGHGAM.DAT", Widen(kLbrfHighEnergies), Widen(kLbrfHighAngles)},
  };
}

double LbrfKappa() {
  return static_cast<double>(kLbrfKappa);
}

int FindGridValue(const std::vector<double>& grid, double value) {
  for (std::size_t k = 0; k < grid.size(); ++k) {
    if (std::fabs(grid[k] - value) <= 1.0e-6 * std::fabs(grid[k])) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

}  // namespace talmero::lbrf
