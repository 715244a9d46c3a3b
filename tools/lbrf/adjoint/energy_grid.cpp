// Energy nodes and their interpolation (see the header).
#include "energy_grid.h"

#include <algorithm>
#include <cmath>

namespace talmero::lbrf::adjoint {

// Builds the ascending energy mesh and supplies the weights that read a nodal function between its
// nodes. MakeEnergyGrid fills energy and lnE in step, and the binary searches here and in
// InterpolationStencil depend on that order. The node lookup starts its search slightly below E,
// so a node rounded just under E is still found.
int EnergyGrid::NodeOf(double E) const {
  const auto it = std::lower_bound(energy.begin(), energy.end(), E * (1.0 - 1e-12));
  if (it != energy.end() && std::fabs(*it - E) <= 1e-12 * E) {
    return static_cast<int>(it - energy.begin());
  }
  return -1;
}

EnergyGrid MakeEnergyGrid(double lowest, double highest, int perDecade,
                          std::vector<double> required) {
  required.push_back(lowest);
  required.push_back(highest);
  std::sort(required.begin(), required.end());
  std::vector<double> anchors;
  for (double E : required) {
    // The list is sorted, so comparing with the last anchor is enough to drop duplicates, which
    // would otherwise give intervals of zero width.
    if (E >= lowest && E <= highest && (anchors.empty() || E > anchors.back() * (1.0 + 1e-12))) {
      anchors.push_back(E);
    }
  }
  const double step = std::log(10.0) / perDecade;
  EnergyGrid grid;
  grid.energy.push_back(anchors.front());
  for (std::size_t k = 0; k + 1 < anchors.size(); ++k) {
    const double span = std::log(anchors[k + 1] / anchors[k]);
    // The 1e-9 stops rounding from adding an interval when the span is a whole number of steps: 1
    // to 10 MeV at 70 per decade gives 70, not 71.
    const int intervals = std::max(1, static_cast<int>(std::ceil(span / step - 1e-9)));
    for (int m = 1; m < intervals; ++m) {
      grid.energy.push_back(anchors[k] * std::exp(span * m / intervals));
    }
    // The anchor is stored as given rather than through exp, so required energies stay exact.
    grid.energy.push_back(anchors[k + 1]);
  }
  for (double E : grid.energy) {
    grid.lnE.push_back(std::log(E));
  }
  return grid;
}

Stencil InterpolationStencil(const EnergyGrid& grid, double E, int top) {
  Stencil s;
  const double u = std::log(E);
  // Interval [j, j + 1] holding E, at most [top - 1, top].
  int j = static_cast<int>(std::upper_bound(grid.lnE.begin(), grid.lnE.begin() + top + 1, u) -
                           grid.lnE.begin()) -
          1;
  // At E = energy[top] the search yields j = top, which is moved back to the last interval.
  j = std::clamp(j, 0, std::max(0, top - 1));
  if (top == 0) {
    s.first = 0;
    s.count = 1;
    s.weight[0] = 1.0;
    return s;
  }
  // Quadratic on j-1, j, j+1 (or j, j+1, j+2 at the bottom), never above top.
  int first = j - 1;
  if (first < 0) {
    first = 0;
  }
  // With top = 5 and j = 4 the nodes are 3, 4 and 5. With top = 1 this makes first negative, which
  // selects the linear case.
  if (first + 2 > top) {
    first = top - 2;
  }
  if (first < 0) {
    const double t = (u - grid.lnE[0]) / (grid.lnE[1] - grid.lnE[0]);
    s.first = 0;
    s.count = 2;
    s.weight[0] = 1.0 - t;
    s.weight[1] = t;
    return s;
  }
  const double x0 = grid.lnE[static_cast<std::size_t>(first)];
  const double x1 = grid.lnE[static_cast<std::size_t>(first + 1)];
  const double x2 = grid.lnE[static_cast<std::size_t>(first + 2)];
  s.first = first;
  s.count = 3;
  s.weight[0] = (u - x1) * (u - x2) / ((x0 - x1) * (x0 - x2));
  s.weight[1] = (u - x0) * (u - x2) / ((x1 - x0) * (x1 - x2));
  s.weight[2] = (u - x0) * (u - x1) / ((x2 - x0) * (x2 - x1));
  return s;
}

}  // namespace talmero::lbrf::adjoint
