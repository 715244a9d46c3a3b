// Check of the twice-scattered response at short range: the deterministic
// second-scatter quadrature against a Monte Carlo run that follows only
// scatterings (photons end after the second, no secondaries, no
// bremsstrahlung), and against the multiply scattered part of the table
// (everything but R1: second and later scatterings and the secondaries), near
// 10 m for a few energies and angles. Written to second-scatter.txt.
#pragma once

#include "tools/lbrf/response_table.h"
#include "tools/lbrf/validate.h"
#include "transport/physics_tables.h"

namespace talmero::lbrf {

[[nodiscard]] bool CheckSecondScatter(const ValidateOptions& o, const PhysicsTables& physics,
                                      const ResponseTable& table);

}  // namespace talmero::lbrf
