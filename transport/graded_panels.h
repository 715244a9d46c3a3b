// Composite 8-point Gauss-Legendre quadrature on panels graded geometrically
// towards both ends of the interval, for integrands that peak at either end
// (the scattering-angle integrals of the once-scattered response).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace talmero::lbrf {

// The positive nodes of the 8-point Gauss-Legendre rule on [-1, 1], and their weights.
inline constexpr double kGauss8Node[4] = {0.1834346424956498, 0.5255324099163290,
                                          0.7966664774136267, 0.9602898564975363};
inline constexpr double kGauss8Weight[4] = {0.3626837833783620, 0.3137066458778873,
                                            0.2223810344533745, 0.1012285362903763};

// Panel edges as fractions of [0, 1]: 0, then panelsPerSide edges geometric
// from smallest up towards 0.5, then 0.5, the mirror image towards 1, and 1.
[[nodiscard]] inline std::vector<double> TwoSidedEdges(int panelsPerSide, double smallest = 1e-9) {
  std::vector<double> edges = {0.0};
  const double ratio = std::pow(0.5 / smallest, 1.0 / panelsPerSide);
  for (int i = 0; i < panelsPerSide; ++i) {
    edges.push_back(smallest * std::pow(ratio, i));
  }
  edges.push_back(0.5);
  for (int i = panelsPerSide - 1; i >= 0; --i) {
    edges.push_back(1.0 - smallest * std::pow(ratio, i));
  }
  edges.push_back(1.0);
  return edges;
}

// Integral of f over [lower, upper]: the 8-point rule on each panel between
// the TwoSidedEdges(panelsPerSide, smallest) of the interval, each pair of
// mirrored nodes summed before it is weighted.
template <typename F>
[[nodiscard]] double IntegrateOnTwoSidedPanels(double lower, double upper, int panelsPerSide, F f,
                                               double smallest = 1e-9) {
  const double span = upper - lower;
  const std::vector<double> edges = TwoSidedEdges(panelsPerSide, smallest);
  double sum = 0;
  for (std::size_t p = 0; p + 1 < edges.size(); ++p) {
    const double a = lower + span * edges[p];
    const double b = lower + span * edges[p + 1];
    const double mid = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    for (int k = 0; k < 4; ++k) {
      sum += half * kGauss8Weight[k] *
             (f(mid - half * kGauss8Node[k]) + f(mid + half * kGauss8Node[k]));
    }
  }
  return sum;
}

}  // namespace talmero::lbrf
