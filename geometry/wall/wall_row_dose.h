// The wall dose evaluated over a row's prepared nodes: the same three sectors
// and product rules as IntegrateWallEscape, the nodes laid out once per row,
// the away side's slab transmissions once per case, bit-identical to WallDose.
#pragma once

#include <cstdint>

#include "geometry/direction_nodes.h"
#include "geometry/direction_response.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The wall's nodes for the N-point rule, wall distance R (m), source depth Hs
// (m) and detector azimuth beta (rad). The away sector's polar nodes are the
// same for every row and are the shared sector. The angles still have to be
// placed for the row's elevation (PlaceNodeAngles).
void MakeWallNodes(const GaussRule& rule, std::int32_t N, double R, double Hs, double beta,
                   DirectionNodes& nodes);

// WallDose of group energy E (MeV) at distance d (m) over nodes whose angles
// are placed for the row's elevation; transmission is the group's.
void WallDoseOverNodes(const LbrfTables& tables, const DirectionNodes& nodes,
                       const GroupTransmission& transmission, const SlabShield& shield, double E,
                       double rho, double d, double& dose);

}  // namespace talmero
