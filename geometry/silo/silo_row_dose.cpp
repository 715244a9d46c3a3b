// The silo's node layout, with the node and weight formulas of
// IntegrateSiloCone, and its normalisation of the sector sum.
#include "geometry/silo/silo_row_dose.h"

#include <cmath>
#include <cstddef>

namespace talmero {

// Maps the quadrature rule from [-1, 1] onto the open cone, azimuth 0 to pi and polar cosine c to
// 1, and turns the summed response into a group's dose. PlaceNodeAngles has to run between the two
// functions.
DirectionNodes MakeSiloNodes(const QuadratureRule& rule, std::int32_t N, double c) {
  const double pi = std::acos(-1.0);
  DirectionNodes nodes = SizedDirectionNodes(N, 1);
  nodes.sharedSector = 0;
  nodes.sharedMu.resize(static_cast<std::size_t>(N));
  for (std::int32_t j = 0; j < N; ++j) {
    nodes.sharedMu[static_cast<std::size_t>(j)] = (1.0 + c) / 2 + rule.x[j] * (1.0 - c) / 2;
  }
  // n equals i * N + j, so each azimuth node's polar nodes lie together: with N = 4, i = 1 and j =
  // 2 fill entry 6.
  std::size_t n = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    nodes.phi[static_cast<std::size_t>(i)] = pi / 2 * (1.0 + rule.x[i]);
    nodes.W[static_cast<std::size_t>(i)] = pi / 2 * rule.w[i];
    for (std::int32_t j = 0; j < N; ++j, ++n) {
      nodes.mu[n] = (1.0 + c) / 2 + rule.x[j] * (1.0 - c) / 2;
      nodes.V[n] = rule.w[j] * (1.0 - c) / 2;
    }
  }
  return nodes;
}

double SiloDoseOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                         const GroupTransmission& transmission, const GroupAtRow& group) {
  const double pi = std::acos(-1.0);
  const SectorSums S = SumSectorsOverNodes(model, nodes, transmission, group);
  // The sector spans half the azimuths; counting it twice for the mirror half and dividing by the
  // full sphere's 4 pi gives 2 / (4 pi) = 0.5 / pi.
  return S[0] * 0.5 / pi;
}

}  // namespace talmero
