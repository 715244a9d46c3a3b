// The report's Monte Carlo section: after a case's dose table, its rows in
// full 3-D photon transport with their errors and convergence flags, beside
// the line-beam doses, with how much came over the rim. The classic table
// before it is untouched.
#pragma once

#include "core/case_result.h"
#include "core/monte_carlo_dose.h"
#include "physics/line_beam_response.h"
#include "text/text_state.h"

namespace talmero {

// Runs the Monte Carlo reference of the case just computed (filling its
// rows' and summary's Monte Carlo fields) and writes the section to the
// report pair. Progress lines go to the standard error stream. Data that
// cannot be read end the run as a read failure. The case's line-beam
// response `model`, where given, sets the importance of the histories.
void RunMonteCarloSection(TextState& text, const MonteCarloSettings& settings, CaseResult& result,
                          const LineBeamResponse* model = nullptr);

}  // namespace talmero
