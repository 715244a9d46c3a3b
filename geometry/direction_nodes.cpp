// The row's prepared nodes and the per-group sums over them: the line-beam
// response of a node from its row-and-group part and its angle part, times
// the slab transmission along the node's slant path when a shield is present,
// summed in the order of the node-by-node integrations.
#include "geometry/direction_nodes.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "physics/slab_buildup_group.h"

namespace talmero {
namespace {

// The polar sum S_i = sum_j V_j * L_j of azimuth node `first / N` without a shield.
double SumPolarNodes(const DirectionNodes& nodes, std::size_t first) {
  double Si = 0;
  for (std::int32_t j = 0; j < nodes.N; ++j) {
    const std::size_t n = first + static_cast<std::size_t>(j);
    const double L = nodes.response[n];
    Si = Si + nodes.V[n] * L;
  }
  return Si;
}

// The polar sum with the slab transmission of every polar node computed here.
double SumShieldedPolarNodes(const DirectionNodes& nodes, std::size_t first,
                             const SlabBuildupGroup& buildup, double tau) {
  double Si = 0;
  for (std::int32_t j = 0; j < nodes.N; ++j) {
    const std::size_t n = first + static_cast<std::size_t>(j);
    const double L = nodes.response[n];
    const double t = tau / nodes.mu[n];  // slant thickness, mean free paths
    const double B = EvaluateSlabBuildup(buildup, t);
    Si = Si + nodes.V[n] * (L * B * std::exp(-t));
  }
  return Si;
}

// The polar sum with transmissions formed per case; polar node j's are at
// [base + j] (base 0 for the shared sector's, first for every node's).
double SumPolarNodesTransmitted(const DirectionNodes& nodes, std::size_t first,
                                const GroupTransmission& transmission, std::size_t base) {
  double Si = 0;
  for (std::int32_t j = 0; j < nodes.N; ++j) {
    const std::size_t n = first + static_cast<std::size_t>(j);
    const std::size_t m = base + static_cast<std::size_t>(j);
    const double L = nodes.response[n];
    Si = Si + nodes.V[n] * (L * transmission.B[m] * transmission.attenuation[m]);
  }
  return Si;
}

}  // namespace

DirectionNodes SizedDirectionNodes(std::int32_t N, std::int32_t sectorCount) {
  const auto azimuths = static_cast<std::size_t>(N) * static_cast<std::size_t>(sectorCount);
  const auto count = azimuths * static_cast<std::size_t>(N);
  DirectionNodes nodes;
  nodes.N = N;
  nodes.sectorCount = sectorCount;
  nodes.phi.resize(azimuths);
  nodes.W.resize(azimuths);
  nodes.mu.resize(count);
  nodes.V.resize(count);
  nodes.response.resize(count);
  return nodes;
}

void PlaceNodeAngles(const LineBeamResponse& model, double alpha, DirectionNodes& nodes) {
  const auto N = static_cast<std::size_t>(nodes.N);
  std::vector<double> psi(nodes.mu.size());
  for (std::size_t a = 0; a < nodes.phi.size(); ++a) {
    const double phi = nodes.phi[a];
    for (std::size_t n = a * N; n < (a + 1) * N; ++n) {
      psi[n] = ScatteringAngleDegrees(alpha, nodes.mu[n], phi);
    }
  }
  nodes.angles = model.PlaceAngles(psi);
}

GroupTransmission MakeGroupTransmission(const DirectionNodes& nodes, const SlabShield& shield,
                                        double E, TransmittedNodes transmitted) {
  GroupTransmission transmission;
  transmission.nodes = transmitted;
  const bool everyNode = transmitted == TransmittedNodes::kEveryNode;
  if (!IsShielded(shield.material) || (!everyNode && nodes.sharedSector < 0)) {
    return transmission;
  }
  const SlabBuildupGroup buildup = MakeSlabBuildupGroup(MaterialIndex(shield.material), E);
  for (const double mu : everyNode ? nodes.mu : nodes.sharedMu) {
    const double t = shield.opticalThickness / mu;
    transmission.B.push_back(EvaluateSlabBuildup(buildup, t));
    transmission.attenuation.push_back(std::exp(-t));
  }
  return transmission;
}

CaseTransmission MakeCaseTransmission(const CaseMedium& medium, const DirectionNodes& nodes,
                                      TransmittedNodes transmitted) {
  const Spectrum& spectrum = medium.spectrum;
  CaseTransmission transmission;
  transmission.reserve(static_cast<std::size_t>(spectrum.groupCount));
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    transmission.push_back(
        MakeGroupTransmission(nodes, GroupSlabShield(medium, K), spectrum.emid[K], transmitted));
  }
  return transmission;
}

SectorSums SumSectorsOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                               const GroupTransmission& transmission, const GroupAtRow& group) {
  const double E = group.E;
  const SlabShield& shield = group.shield;
  model.EvaluateNodes(*nodes.angles, E, group.d, group.rho, nodes.response);
  const bool shielded = IsShielded(shield.material);
  SlabBuildupGroup buildup;
  if (shielded) {
    buildup = MakeSlabBuildupGroup(MaterialIndex(shield.material), E);
  }
  const auto N = static_cast<std::size_t>(nodes.N);
  SectorSums S{};
  for (std::int32_t k = 0; k < nodes.sectorCount; ++k) {
    double Sk = 0;
    for (std::size_t i = 0; i < N; ++i) {
      const std::size_t a = static_cast<std::size_t>(k) * N + i;
      const std::size_t first = a * N;
      double Si = 0;
      if (!shielded) {
        Si = SumPolarNodes(nodes, first);
      } else if (transmission.nodes == TransmittedNodes::kEveryNode) {
        Si = SumPolarNodesTransmitted(nodes, first, transmission, first);
      } else if (k == nodes.sharedSector) {
        Si = SumPolarNodesTransmitted(nodes, first, transmission, 0);
      } else {
        Si = SumShieldedPolarNodes(nodes, first, buildup, shield.opticalThickness);
      }
      Sk = Sk + nodes.W[a] * Si;
    }
    S[static_cast<std::size_t>(k)] = Sk;
  }
  return S;
}

}  // namespace talmero
