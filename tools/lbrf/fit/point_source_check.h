// A check of the fitted coefficients as the program uses them, integrated over
// the beam directions: (1/2) integral of R sin(phi) dphi, the scattered dose of
// an isotropic point source, from the fitted form against the same integral of
// the Monte Carlo response, per grid energy at a few distances out to 2000 m.
#pragma once

#include <string>
#include <vector>

#include "tools/lbrf/fit/grid_fit.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {

// The distances (m) of the check; each is taken at the nearest table distance.
inline constexpr double kPointSourceDistances[] = {10.0, 100.0, 300.0, 500.0, 1000.0, 2000.0};

// One line per grid energy of each set: the ratio fitted / simulated at each
// distance, "-" where the simulated integral is not positive. `fits` holds both
// sets' grid points in file order. The integrals run over the set's grid
// angles by the trapezoidal rule, the same for both responses.
[[nodiscard]] std::string PointSourceCheckText(const ResponseTable& table,
                                               const std::vector<GridPointFit>& fits);

}  // namespace talmero::lbrf
