// The energy nodes of the adjoint solution. The adjoint flux is carried at
// discrete energies (collocation), uniform in ln E between energies that must
// be nodes exactly: the energies where the response is read and the 0.511 MeV
// of annihilation. Between nodes the flux is interpolated in ln E by a
// Lagrange polynomial whose stencil never reaches above the energy being
// solved, so that the nodes can be solved one after another from the lowest
// (in the adjoint, photons only gain energy).
#pragma once

#include <vector>

namespace talmero::lbrf::adjoint {

struct EnergyGrid {
  std::vector<double> energy;  // MeV, increasing
  std::vector<double> lnE;
  int Count() const {
    return static_cast<int>(energy.size());
  }
  // Index of the node equal to E (relative tolerance 1e-12), or -1.
  int NodeOf(double E) const;
};

// Nodes from lowest to highest (MeV) with at most ln(10)/perDecade between
// neighbours, holding every energy of `required` within the range exactly.
EnergyGrid MakeEnergyGrid(double lowest, double highest, int perDecade,
                          std::vector<double> required);

// Interpolation of a nodal function at energy E (lowest <= E <= energy[top]):
// up to three weights on consecutive nodes first .. first+count-1, none above
// node `top`. Quadratic in ln E where three nodes fit, linear otherwise.
struct Stencil {
  int first = 0;
  int count = 0;
  double weight[3] = {0, 0, 0};
};
Stencil InterpolationStencil(const EnergyGrid& grid, double E, int top);

}  // namespace talmero::lbrf::adjoint
