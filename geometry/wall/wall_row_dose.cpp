// The wall's node layout, with the sector bounds and the node and weight
// formulas of IntegrateWallEscape, and its normalisation of the sector sums.
#include "geometry/wall/wall_row_dose.h"

#include <cmath>
#include <cstddef>

namespace talmero {
namespace {

// The polar nodes of a wall-side azimuth node: from the wall top to the zenith.
void SetWallSidePolarNodes(const QuadratureRule& rule, const WallEdge& wall, double beta,
                           double phi, std::size_t first, DirectionNodes& nodes) {
  const std::int32_t N = nodes.N;
  const double theta0 = std::atan(wall.R / (wall.Hs * std::cos(phi - beta)));
  const double mu0 = std::cos(theta0);
  for (std::int32_t j = 0; j < N; ++j) {
    const std::size_t n = first + static_cast<std::size_t>(j);
    nodes.mu[n] = (1.0 + mu0) / 2 + rule.x[j] * (1.0 - mu0) / 2;
    nodes.V[n] = rule.w[j] * (1.0 - mu0) / 2;
  }
}

// The polar nodes away from the wall: the whole upper hemisphere.
void SetAwayPolarNodes(const QuadratureRule& rule, std::size_t first, DirectionNodes& nodes) {
  const std::int32_t N = nodes.N;
  for (std::int32_t j = 0; j < N; ++j) {
    const std::size_t n = first + static_cast<std::size_t>(j);
    nodes.mu[n] = (1.0 + rule.x[j]) / 2;
    nodes.V[n] = rule.w[j] / 2;
  }
}

}  // namespace

DirectionNodes MakeWallNodes(const QuadratureRule& rule, std::int32_t N, const WallEdge& wall,
                             double beta) {
  const double pi = std::acos(-1.0);
  DirectionNodes nodes = SizedDirectionNodes(N, 3);
  nodes.sharedSector = 1;
  nodes.sharedMu.resize(static_cast<std::size_t>(N));
  for (std::int32_t j = 0; j < N; ++j) {
    nodes.sharedMu[static_cast<std::size_t>(j)] = (1.0 + rule.x[j]) / 2;
  }
  const auto n = static_cast<std::size_t>(N);
  for (std::int32_t i = 0; i < N; ++i) {
    const auto a = static_cast<std::size_t>(i);
    // Sector 1, wall side: phi in [0, beta + pi/2].
    const double phi1 = (1.0 + rule.x[i]) * (beta + pi / 2) / 2;
    nodes.phi[a] = phi1;
    nodes.W[a] = rule.w[i] * (beta + pi / 2) / 2;
    SetWallSidePolarNodes(rule, wall, beta, phi1, a * n, nodes);
    // Sector 2, away: phi in [beta + pi/2, beta + 3 pi/2].
    nodes.phi[n + a] = beta + pi + rule.x[i] * pi / 2;
    nodes.W[n + a] = rule.w[i] * pi / 2;
    SetAwayPolarNodes(rule, (n + a) * n, nodes);
    // Sector 3, wall side: phi in [beta + 3 pi/2, 2 pi].
    const double phi3 = (beta + 3 * pi / 2 + 2 * pi) / 2 + rule.x[i] * (pi / 2 - beta) / 2;
    nodes.phi[2 * n + a] = phi3;
    nodes.W[2 * n + a] = rule.w[i] * (pi / 2 - beta) / 2;
    SetWallSidePolarNodes(rule, wall, beta, phi3, (2 * n + a) * n, nodes);
  }
  return nodes;
}

double WallDoseOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                         const GroupTransmission& transmission, const GroupAtRow& group) {
  const double pi = std::acos(-1.0);
  const SectorSums S = SumSectorsOverNodes(model, nodes, transmission, group);
  return (S[0] + S[1] + S[2]) / 4 / pi;
}

}  // namespace talmero
