// The line-beam response function from its three-parameter approximation:
// linear interpolation in energy on the values, then in angle on their
// logarithms, over the built-in energy and angle grids.
#pragma once

#include "physics/lbrf_tables.h"

namespace talmero {

// The dose per photon emitted along a beam at angle phi (degrees) from the
// source-to-detector line, at distance x (m), energy E (MeV), air density rho
// (g/cm^3). 0 where the logarithm or power would be undefined.
[[nodiscard]] double EvaluateLbrf(const LbrfTables& tables, double E, double phi, double x,
                                  double rho);

}  // namespace talmero
