// The building dose evaluated over a row's prepared nodes: the same four wall
// sectors and product rules as IntegrateBuildingEscape, the nodes laid out
// once per row, bit-identical to BuildingDose.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/building/building_dose.h"
#include "geometry/direction_nodes.h"
#include "geometry/direction_response.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The building's nodes for the N-point rule, the walls, the corner azimuths
// c1..c5 and the detector azimuth beta (rad) as the case driver forms them.
// No sector shares its polar nodes. The angles still have to be placed for
// the row's elevation (PlaceNodeAngles).
void MakeBuildingNodes(const GaussRule& rule, std::int32_t N, const BuildingWalls& walls,
                       const std::array<double, 5>& corners, double beta, DirectionNodes& nodes);

// BuildingDose of group energy E (MeV) at distance d (m) over nodes whose
// angles are placed for the row's elevation; transmission is the group's.
void BuildingDoseOverNodes(const LbrfTables& tables, const DirectionNodes& nodes,
                           const GroupTransmission& transmission, const SlabShield& shield,
                           double E, double rho, double d, double& dose);

}  // namespace talmero
