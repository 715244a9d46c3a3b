// The wall dose evaluated over a row's prepared nodes: the same three sectors
// and product rules as IntegrateWallEscape, the nodes laid out once per row,
// the away side's slab transmissions once per case, bit-identical to
// WallDose, the node-by-node reference form in tests/reference.
#pragma once

#include <cstdint>

#include "geometry/direction_nodes.h"
#include "geometry/direction_response.h"
#include "geometry/wall/wall_edge.h"
#include "physics/line_beam_response.h"
#include "physics/quadrature_rule.h"

namespace talmero {

// The wall's nodes for the N-point rule and the detector azimuth beta (rad).
// The away sector's polar nodes are the same for every row and are the
// shared sector. The angles still have to be placed for the row's elevation
// (PlaceNodeAngles).
[[nodiscard]] DirectionNodes MakeWallNodes(const QuadratureRule& rule, std::int32_t N,
                                           const WallEdge& wall, double beta);

// WallDose of one group over nodes whose angles are placed for the row's
// elevation; transmission is the group's.
[[nodiscard]] double WallDoseOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                                       const GroupTransmission& transmission,
                                       const GroupAtRow& group);

}  // namespace talmero
