// The discrete-ordinates solution over all energy nodes: in the adjoint a
// photon only gains energy at a collision, so the nodes are solved one after
// another from the lowest, each with the transfer from the nodes below as a
// fixed source and its own in-node transfer (coherent scattering, Compton
// scattering within the node's interpolation range) by source iteration.
#pragma once

#include <functional>
#include <vector>

#include "spherical_sweep.h"
#include "transfer_kernel.h"

namespace talmero::lbrf::adjoint {

struct NodalProblem {
  SphericalMesh mesh;
  Ordinates ordinates;
  const TransferKernel* kernel = nullptr;  // order <= ordinates - 1
  std::vector<double> sigma;               // total attenuation per node, 1/cm
  // Fills the fixed external source of a node as Legendre moments per cell,
  // moments[c * (order + 1) + l] (same convention as the kernel).
  std::function<void(int node, std::vector<double>& moments)> externalSource;
  std::vector<int> keepEdgeFlux;  // nodes whose edge angular fluxes are kept
  int threads = 1;
  double tolerance = 1e-8;  // relative change of the scalar flux per cell
  int maxIterations = 500;
};

struct NodalSolution {
  int order = 0;
  std::vector<double> moments;                // [(node * cells + c) * (order + 1) + l]
  std::vector<std::vector<double>> edgeFlux;  // per kept node: [edge * N + n]
  // Per kept node, the edge fluxes of the external source alone, uncollided
  // (what replaces the discrete field of that source by its ray integral).
  std::vector<std::vector<double>> externalEdgeFlux;
  std::vector<int> iterations;  // per node
  // The nodes whose source iteration stopped at maxIterations before the
  // change fell below the tolerance.
  std::vector<int> unconverged;
  // The edge fluxes of a node in keepEdgeFlux; any other node throws
  // std::out_of_range.
  const std::vector<double>& EdgeFluxOf(const NodalProblem& p, int node) const;
  const std::vector<double>& ExternalEdgeFluxOf(const NodalProblem& p, int node) const;
};

NodalSolution SolveNodes(const NodalProblem& p);

// Angular flux at radius r (cm) and direction cosine mu from the edge fluxes of
// one node: log-linear in r between edges, and in the angle a four-point
// Lagrange interpolation in theta over the ordinates mirrored at theta = 0 and
// pi (the flux is a smooth even function of theta there).
double AngularFluxAt(const SphericalMesh& mesh, const Ordinates& ord,
                     const std::vector<double>& edgeFlux, double r, double mu);

}  // namespace talmero::lbrf::adjoint
