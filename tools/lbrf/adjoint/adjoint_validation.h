// Checks of the adjoint response for the record: the table against a Monte
// Carlo table where that is precise, at 1 to 20 mean free paths, and the
// point-source sum rule against the G-P buildup factor of air.
#pragma once

#include <string>

#include "adjoint_response.h"

namespace talmero::lbrf::adjoint {

// Ratio adjoint / Monte Carlo per energy at the grid distances nearest to 1,
// 2, 5, 10, 15 and 20 mean free paths, over the angles where the Monte Carlo
// value is precise (relative error at most 3 %, 5 % beyond 120 degrees).
std::string CompareWithMonteCarlo(const ResponseTable& adjoint, const ResponseTable& monteCarlo,
                                  const PhysicsTables& t, const std::string& adjointName,
                                  const std::string& monteCarloName);

// (Du + Ds) / (B Du) for an isotropic point source, 0.1 to 10 MeV, 1 to 20
// mean free paths (x up to 3000 m), Ds from the scalar adjoint flux.
std::string PointSourceSumRule(const AdjointRun& run, const PhysicsTables& t);

}  // namespace talmero::lbrf::adjoint
