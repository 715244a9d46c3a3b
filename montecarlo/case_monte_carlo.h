// The Monte Carlo reference as a solver of a computed case: from the case's
// record, geometry and line-beam rows (whose doses set the importances) it
// runs the site in transport with the run's settings and fills every row's
// Monte Carlo dose and the case's summary.
#pragma once

#include <functional>
#include <string>

#include "core/case_result.h"
#include "core/monte_carlo_dose.h"
#include "montecarlo/beam_importance.h"

namespace talmero::montecarlo {

// Histories done, seconds, relative error of the farthest row.
using MonteCarloProgress = std::function<void(std::size_t, double, double)>;

struct ProcessSharing;

// False, with a one-sentence `error`, when a data file cannot be read or a
// setting is not usable (an unknown wall material, a malformed ground
// composition); the rows are then left as they were. With `processes`, every
// process calls it with the same settings and case and runs its share of the
// chunks; a process that cannot read its data ends it in all of them
// (false, with that process's reason). `response`, a line-beam response at
// the case's air density (the same in every process), sets the weight
// window's importance (without it the importance shells about the source).
[[nodiscard]] bool AddMonteCarloReference(const MonteCarloSettings& settings, CaseResult& result,
                                          std::string& error,
                                          const MonteCarloProgress& progress = {},
                                          const ProcessSharing* processes = nullptr,
                                          const BeamResponse& response = {});

// "Z:w,Z:w,...": element numbers and mass fractions (normalised to 1);
// false when the text is not of that form or names no element.
[[nodiscard]] bool ParseElementFractions(const std::string& text,
                                         std::vector<std::pair<int, double>>& out);

}  // namespace talmero::montecarlo
