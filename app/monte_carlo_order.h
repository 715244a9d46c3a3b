// A computed case as the Monte Carlo needs it, packed into doubles so that
// rank 0 can hand it to the other ranks of an MPI run: the case record's
// values (not its title), the run's quantity and response settings, the
// geometry and the rows' distances and line-beam doses (the importances).
// Every value is a double or a small integer, which a double holds exactly,
// so the unpacked case is the packed one value for value.
#pragma once

#include <vector>

#include "core/case_result.h"

namespace talmero {

[[nodiscard]] std::vector<double> PackMonteCarloCase(const CaseResult& result);

// The case of PackMonteCarloCase: the fields it packs, every other field at
// its default (no warnings, no Monte Carlo summary, a blank title).
[[nodiscard]] CaseResult UnpackMonteCarloCase(const std::vector<double>& packed);

}  // namespace talmero
