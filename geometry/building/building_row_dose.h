// The building dose evaluated over a row's prepared nodes: the same four wall
// sectors and product rules as IntegrateBuildingEscape, the nodes laid out
// once per row, bit-identical to BuildingDose, the node-by-node reference
// form in tests/reference.
#pragma once

#include <cstdint>

#include "geometry/building/building_walls.h"
#include "geometry/direction_nodes.h"
#include "geometry/direction_response.h"
#include "physics/line_beam_response.h"
#include "physics/quadrature_rule.h"

namespace talmero {

// The building's nodes for the N-point rule, the walls and the azimuths as
// the engine forms them (SeenBuildingAzimuths). No sector shares its polar nodes. The angles
// still have to be placed for the row's elevation (PlaceNodeAngles).
[[nodiscard]] DirectionNodes MakeBuildingNodes(const QuadratureRule& rule, std::int32_t N,
                                               const BuildingWalls& walls,
                                               const BuildingAzimuths& azimuths);

// The corner azimuths seen from the detector's half-plane for the detector
// azimuth beta (rad), in the order the integration reads them: front-left,
// rear-left, rear-right, front-right, and front-right one turn earlier.
[[nodiscard]] BuildingAzimuths SeenBuildingAzimuths(const BuildingWalls& walls, double beta);

// BuildingDose of one group over nodes whose angles are placed for the row's
// elevation; transmission is the group's.
[[nodiscard]] double BuildingDoseOverNodes(const LineBeamResponse& model, DirectionNodes& nodes,
                                           const GroupTransmission& transmission,
                                           const GroupAtRow& group);

}  // namespace talmero
