// The last collision of the adjoint flux with the exact scattering kernels.
// The discrete ordinates carry the transfer in Legendre moments to order
// N - 1; where the flux is strongly peaked (deep penetration at MeV energies)
// the truncated series of the source has spurious lobes at backward
// directions. Here the source of one node is rebuilt in any direction from
// the converged flux at the ordinates (piecewise linear in the polar angle
// between them) by the exact azimuthally integrated Klein-Nishina x S and
// Thomson x F^2 kernels, and the flux in that direction is the integral of
// that source along the characteristic ray with its exp(-tau).
#pragma once

#include <vector>

#include "energy_grid.h"
#include "spherical_sweep.h"
#include "transport/physics_tables.h"

namespace talmero::lbrf::adjoint {

// Linear map from the flux of nodes lowest .. node at the ordinates to the
// coherent plus incoherent source of `node` in the directions cos(theta[q]):
//   S(theta_q) = sum_j sum_m w[(q * span + j - lowest) * N + m] psi_j(mu_m),
// in the source convention of the sweep (per steradian, flux per steradian).
struct CollisionWeights {
  int lowest = 0, span = 0, ordinates = 0;
  std::vector<double> theta;  // rad
  std::vector<double> w;
  double At(int q, int j, int m) const {
    return w[(static_cast<std::size_t>(q) * span + static_cast<std::size_t>(j - lowest)) *
                 ordinates +
             static_cast<std::size_t>(m)];
  }
};

// `azimuths` midpoints of the azimuth about each outgoing direction.
CollisionWeights BuildCollisionWeights(const PhysicsTables& t, const EnergyGrid& grid, int node,
                                       const Ordinates& ord, std::vector<double> theta,
                                       int azimuths = 128);

// Integral of exp(-sigma s) S(r(s), theta(s)) ds along the backward ray from
// radius x (cm) in direction cos(theta0) <= 0 to the outward radius, with S
// tabulated at radii `radius` (increasing, linear between) and the angles of
// `theta` (uniform, increasing, linear between): source[k * theta.size() + q].
double BackwardRayIntegral(const std::vector<double>& radius, const std::vector<double>& theta,
                           const std::vector<double>& source, double sigma, double x,
                           double theta0);

}  // namespace talmero::lbrf::adjoint
