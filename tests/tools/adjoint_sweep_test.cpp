

// The spherical discrete-ordinates sweep and node solver on problems with
// known answers: a flat isotropic flux in a large scattering sphere (the
// infinite-medium value, which the angular redistribution must leave flat),
// the uncollided flux of a uniform source sphere along its axis, and the
// balance of source, absorption and leakage.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/lbrf/adjoint/nodal_solver.h"

namespace talmero::lbrf::adjoint {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One node with isotropic scattering c sigma, and a uniform isotropic
// source q (per steradian) inside radius `sourceRadius`.
struct OneNode {
  TransferKernel kernel;
  NodalProblem problem;
  OneNode(double sigma, double scattering, double q, double sourceRadius, double outer,
          int ordinates) {
    kernel.order = 0;
    kernel.all = {KernelRow{0, {scattering * sigma}}};
    kernel.secondary = {KernelRow{0, {0.0}}};
    problem.mesh = MakeSphericalMesh(0.01, outer, 200);
    problem.ordinates = MakeOrdinates(ordinates);
    problem.kernel = &kernel;
    problem.sigma = {sigma};
    problem.keepEdgeFlux = {0};
    problem.tolerance = 1e-12;
    problem.maxIterations = 5000;
    const SphericalMesh mesh = problem.mesh;
    problem.externalSource = [mesh, q, sourceRadius](int, std::vector<double>& m) {
      for (int c = 0; c < mesh.Cells(); ++c) {
        m[static_cast<std::size_t>(c)] =
            mesh.edge[static_cast<std::size_t>(c) + 1] <= sourceRadius ? 4.0 * kPi * q : 0.0;
      }
    };
  }
};

TEST(SphericalSweep, KeepsTheInfiniteMediumFluxFlatInAScatteringSphere) {
  const double sigma = 0.1, c = 0.5, q = 2.0;
  OneNode one(sigma, c, q, 1e9, 600.0, 16);  // source everywhere, 60 mean free paths
  const NodalSolution s = SolveNodes(one.problem);
  const double exact = 4.0 * kPi * q / (sigma * (1.0 - c));  // scalar flux
  for (int cell = 0; cell < one.problem.mesh.Cells(); ++cell) {
    if (one.problem.mesh.edge[static_cast<std::size_t>(cell) + 1] > 100.0) {
      break;  // 10 mean free paths from the vacuum boundary the flux is flat to 1e-8
    }
    EXPECT_NEAR(s.moments[static_cast<std::size_t>(cell)] / exact, 1.0, 1e-8) << "cell " << cell;
  }
}

TEST(SphericalSweep, GivesTheUncollidedFluxOfASourceSphereAlongItsAxis) {
  // A wide source (cone of half-angle 40 to 65 degrees seen from r): what
  // S32 resolves; narrow cones are what the analytic once-scattered part is for.
  const double sigma = 0.05, q = 1.0, a = 50.0;
  OneNode one(sigma, 0.0, q, a, 200.0, 32);
  const NodalSolution s = SolveNodes(one.problem);
  const std::vector<double>& edges = s.EdgeFluxOf(one.problem, 0);
  double source = 0;  // the source fills whole cells
  for (double e : one.problem.mesh.edge) {
    source = e <= a ? e : source;
  }
  for (double r : {55.0, 62.0, 77.0}) {
    // Outward along the radius: the chord through the whole source sphere.
    const double exact =
        q * (std::exp(-sigma * (r - source)) - std::exp(-sigma * (r + source))) / sigma;
    EXPECT_NEAR(AngularFluxAt(one.problem.mesh, one.problem.ordinates, edges, r, 1.0) / exact, 1.0,
                5e-3)
        << r;
    // Pointing inward the backward ray never meets the source.
    EXPECT_NEAR(AngularFluxAt(one.problem.mesh, one.problem.ordinates, edges, r, -0.9) / exact, 0.0,
                1e-12)
        << r;
  }
}

TEST(SphericalSweep, BalancesSourceAgainstAbsorptionAndLeakage) {
  const double sigma = 0.02, c = 0.8, q = 1.0, a = 30.0, outer = 100.0;
  OneNode one(sigma, c, q, a, outer, 16);
  const NodalSolution s = SolveNodes(one.problem);
  const SphericalMesh& mesh = one.problem.mesh;
  double emitted = 0, absorbed = 0;
  for (int cell = 0; cell < mesh.Cells(); ++cell) {
    const double r0 = mesh.edge[static_cast<std::size_t>(cell)];
    const double r1 = mesh.edge[static_cast<std::size_t>(cell) + 1];
    const double volume = 4.0 * kPi * (r1 * r1 * r1 - r0 * r0 * r0) / 3.0;
    emitted += r1 <= a ? 4.0 * kPi * q * volume : 0.0;
    absorbed += sigma * (1.0 - c) * s.moments[static_cast<std::size_t>(cell)] * volume;
  }
  const std::vector<double>& edges = s.EdgeFluxOf(one.problem, 0);
  const Ordinates& o = one.problem.ordinates;
  const std::size_t last = static_cast<std::size_t>(mesh.Cells()) * o.mu.size();
  double current = 0;
  for (std::size_t n = 0; n < o.mu.size(); ++n) {
    current += 2.0 * kPi * o.w[n] * o.mu[n] * edges[last + n];
  }
  const double leaked = 4.0 * kPi * outer * outer * current;
  EXPECT_NEAR((absorbed + leaked) / emitted, 1.0, 1e-9);
  EXPECT_GT(leaked, 0.0);
}

}  // namespace
}  // namespace talmero::lbrf::adjoint
