// Discrete ordinates in one-dimensional spherical geometry: the transport
// sweep of one energy node for a given source, weighted diamond differencing
// in radius and angle with the starting direction mu = -1 (set-to-zero
// fix-up of negative edge fluxes), a vacuum boundary at the outer radius and
// reflection at the centre.
#pragma once

#include <vector>

namespace talmero::lbrf::adjoint {

// Cell edges 0 = r_0 < r_1 < ... < r_I (cm).
struct SphericalMesh {
  std::vector<double> edge;
  int Cells() const {
    return static_cast<int>(edge.size()) - 1;
  }
  // Radius representing cell c for its source (volume centroid of the shell).
  double Centre(int c) const;
};

// First edge at `first`, then `perDecade` geometric cells per decade up to at least `outer`.
SphericalMesh MakeSphericalMesh(double first, double outer, int perDecade);

// Gauss-Legendre ordinates (ascending mu), weights summing to 2, and the
// angular redistribution coefficients alpha_{n+1/2} (alpha_{1/2} = alpha_{N+1/2} = 0).
struct Ordinates {
  std::vector<double> mu, w, alpha;
  int Count() const {
    return static_cast<int>(mu.size());
  }
};
Ordinates MakeOrdinates(int n);

// Source layout per cell: N + 1 values, the starting direction (mu = -1)
// first, then the ordinates. Fluxes: cell-centre psi[c * N + n], and, if
// `edgeFlux` is not null, edge fluxes edgeFlux[e * N + n] for e = 0 .. I.
void Sweep(const SphericalMesh& mesh, const Ordinates& ord, double sigma,
           const std::vector<double>& source, std::vector<double>& psi,
           std::vector<double>* edgeFlux);

}  // namespace talmero::lbrf::adjoint
