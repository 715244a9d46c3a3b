// The silo dose evaluated over a row's prepared nodes: the same N x N product
// rule over the cone as IntegrateSiloCone, its nodes laid out once per row and
// its slab transmissions once per case, bit-identical to SiloDose, the
// node-by-node reference form in tests/reference.
#pragma once

#include <cstdint>

#include "geometry/direction_nodes.h"
#include "geometry/direction_response.h"
#include "physics/line_beam_response.h"
#include "physics/quadrature_rule.h"

namespace talmero {

// The silo's nodes for the N-point rule (one Gauss rule, or a composite rule of N entries) and cone
// cosine c: one sector, whose polar nodes are shared by every azimuth node and every row. The
// angles still have to be placed for the row's elevation (PlaceNodeAngles).
[[nodiscard]] DirectionNodes MakeSiloNodes(const QuadratureRule& rule, std::int32_t N, double c);

// SiloDose of one group over nodes whose angles are placed for the row's
// elevation; transmission is the group's.
[[nodiscard]] double SiloDoseOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                                       const GroupTransmission& transmission,
                                       const GroupAtRow& group);

}  // namespace talmero
