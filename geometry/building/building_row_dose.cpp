// The building's node layout, with the sector bounds, wall-top limits and the
// node and weight formulas of IntegrateBuildingEscape, and its normalisation
// of the sector sums.
#include "geometry/building/building_row_dose.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace talmero {
namespace {

// Sector k from lo to hi; wallTopAngle(omega) gives the polar angle of the
// wall top seen along omega = beta + phi.
template <class WallTopAngle>
void SetSectorNodes(const QuadratureRule& rule, std::int32_t k, double lo, double hi, double beta,
                    WallTopAngle&& wallTopAngle, DirectionNodes& nodes) {
  const std::int32_t N = nodes.N;
  const auto n = static_cast<std::size_t>(N);
  for (std::int32_t i = 0; i < N; ++i) {
    // Azimuth nodes are stored sector by sector, and each owns a run of N polar nodes: with N = 4,
    // k = 2, i = 1 and j = 3, a is 9 and m is 39.
    const std::size_t a = static_cast<std::size_t>(k) * n + static_cast<std::size_t>(i);
    const double phi = (hi + lo) / 2 + rule.x[i] * (hi - lo) / 2;
    nodes.phi[a] = phi;
    nodes.W[a] = rule.w[i] * (hi - lo) / 2;
    const double omega = beta + phi;
    // The wall top's angle changes along the wall, so the polar range mu0..1 is formed anew for
    // each azimuth node. A wall 10 m away with Hs = 10 m, seen at omega = 0, gives 45 degrees and
    // mu0 = 0.7071.
    const double mu0 = std::cos(wallTopAngle(omega));
    for (std::int32_t j = 0; j < N; ++j) {
      const std::size_t m = a * n + static_cast<std::size_t>(j);
      nodes.mu[m] = (1.0 + mu0) / 2 + rule.x[j] * (1.0 - mu0) / 2;
      nodes.V[m] = rule.w[j] * (1.0 - mu0) / 2;
    }
  }
}

}  // namespace

DirectionNodes MakeBuildingNodes(const QuadratureRule& rule, std::int32_t N,
                                 const BuildingWalls& walls, const BuildingAzimuths& azimuths) {
  DirectionNodes nodes = SizedDirectionNodes(N, 4);
  const std::array<double, 5>& corners = azimuths.corners;
  const double beta = azimuths.beta;
  const double Hs = walls.Hs;
  // Starting at corners[4] rather than corners[3] keeps lo below hi across the front wall: a
  // square building with the source at its centre and beta = 0 gives -45 to 45 degrees, not 315 to
  // 45.
  SetSectorNodes(
      rule, 0, corners[4], corners[0], beta,
      [&](double omega) { return std::atan(walls.X2 / (Hs * std::cos(omega))); }, nodes);
  SetSectorNodes(
      rule, 1, corners[0], corners[1], beta,
      [&](double omega) { return std::atan(walls.Y1 / (Hs * std::sin(omega))); }, nodes);
  // cos(omega) is negative towards the rear wall, and sin(omega) towards the right wall below, so
  // the minus sign keeps the arctangent's angle between 0 and 90 degrees.
  SetSectorNodes(
      rule, 2, corners[1], corners[2], beta,
      [&](double omega) { return std::atan(-walls.X1 / (Hs * std::cos(omega))); }, nodes);
  SetSectorNodes(
      rule, 3, corners[2], corners[3], beta,
      [&](double omega) { return std::atan(-walls.Y2 / (Hs * std::sin(omega))); }, nodes);
  return nodes;
}

BuildingAzimuths SeenBuildingAzimuths(const BuildingWalls& g, double beta) {
  const double pi = std::acos(-1.0);
  // Subtracting beta here is undone by omega = beta + phi in SetSectorNodes, which measures from
  // the front-wall normal again.
  return {{
              std::atan(g.Y1 / g.X2) - beta,
              std::atan(g.X1 / g.Y1) + pi * 0.5 - beta,
              std::atan(g.Y2 / g.X1) + pi - beta,
              pi * 2 - beta - std::atan(g.Y2 / g.X2),
              -std::atan(g.Y2 / g.X2) - beta,
          },
          beta};
}

double BuildingDoseOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                             const GroupTransmission& transmission, const GroupAtRow& group) {
  const double pi = std::acos(-1.0);
  const SectorSums S = SumSectorsOverNodes(model, nodes, transmission, group);
  // The order of additions and the scaling match IntegrateBuildingEscape; regrouping them could
  // change the last bits.
  return (S[0] + S[1] + S[2] + S[3]) * 0.25 / pi;
}

}  // namespace talmero
