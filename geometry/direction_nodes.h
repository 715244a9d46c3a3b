// The quadrature nodes of one table row's direction integral, prepared once
// and then used for every energy group of the row: each node's direction,
// weights and place in the line-beam response's angle grids. Per group a node
// then costs one exponential, and with a shield the buildup factor's own
// exponentials and logarithms and the slab attenuation. The sums keep the
// order of the node-by-node integrations exactly (per sector, azimuth node,
// then polar node), so every dose is bit-identical to theirs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/case_medium.h"
#include "geometry/direction_response.h"
#include "physics/line_beam_response.h"

namespace talmero {

// Up to four azimuth sectors of N azimuth nodes, each with N polar nodes.
// Azimuth node i of sector k sits at [k * N + i], its polar node j at
// [(k * N + i) * N + j].
struct DirectionNodes {
  std::int32_t N = 0;
  std::int32_t sectorCount = 0;
  // The sector whose polar nodes are the same for every azimuth node and
  // every row of the case (the silo's cone, the wall's away side), or -1.
  // Its slab transmission is formed once per case (CaseTransmission).
  std::int32_t sharedSector = -1;
  std::vector<double> sharedMu;  // that sector's polar nodes mu_j, j = 0..N-1
  std::vector<double> phi;       // azimuth from the detector's half-plane, rad
  std::vector<double> W;         // azimuth weight
  std::vector<double> mu;        // direction cosine from the upward vertical
  std::vector<double> V;         // polar weight
  // The nodes' scattering angles placed on the response model's grids, and
  // the model's response at every node for the group being summed.
  std::unique_ptr<PlacedAngles> angles;
  std::vector<double> response;
};

// The node arrays of sectorCount sectors of order N, sized and zero (no shared sector).
[[nodiscard]] DirectionNodes SizedDirectionNodes(std::int32_t N, std::int32_t sectorCount);

// The scattering angle of every node towards a detector at elevation alpha
// (rad), placed on the model's grids: once per row, for every group.
void PlaceNodeAngles(const LineBeamResponse& model, double alpha, DirectionNodes& nodes);

// The slab transmission at one group of the nodes that are the same in every
// row: the buildup factor B and the attenuation exp(-t), t = tau / mu, held
// apart so that a node's response is still formed as (L * B) * exp(-t).
// Which nodes have their slab transmission formed once per case: the shared
// sector's polar nodes (index j), or, when every row has the same nodes (a
// detector on the wall normal), every node (index as mu).
enum class TransmittedNodes { kSharedSector, kEveryNode };

struct GroupTransmission {
  TransmittedNodes nodes = TransmittedNodes::kSharedSector;
  std::vector<double> B;
  std::vector<double> attenuation;
};

// The transmission of one group for the slab shield at energy E (MeV) of the
// nodes named. Empty without a shield, or for the shared sector of nodes
// that have none.
[[nodiscard]] GroupTransmission MakeGroupTransmission(const DirectionNodes& nodes,
                                                      const SlabShield& shield, double E,
                                                      TransmittedNodes transmitted);

// One GroupTransmission per energy group of the case, in group order.
using CaseTransmission = std::vector<GroupTransmission>;

// The transmission of every group of the case, with the slab's optical
// thickness of each group as the row dose uses it. nodes may be any row's;
// kEveryNode only when every row has the same nodes.
[[nodiscard]] CaseTransmission MakeCaseTransmission(const CaseMedium& medium,
                                                    const DirectionNodes& nodes,
                                                    TransmittedNodes transmitted);

// The sums S_k = sum_i W_i * sum_j V_j * response(mu_j, phi_i) of the sectors
// k, one energy group at one row, equal to the node-by-node sums with
// DirectionResponse. The nodes' angles are placed (PlaceNodeAngles) for the
// same model; its responses are formed into nodes.response first, then summed
// in the node-by-node order. transmission is that group's (read only with a shield:
// for every node or for the shared sector; the other nodes form their own).
// Sectors beyond sectorCount are 0.
using SectorSums = std::array<double, 4>;
[[nodiscard]] SectorSums SumSectorsOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                                             const GroupTransmission& transmission,
                                             const GroupAtRow& group);

}  // namespace talmero
