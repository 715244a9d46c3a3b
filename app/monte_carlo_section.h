// The report's Monte Carlo section: after a case's dose table, its rows in
// full 3-D photon transport with their errors and convergence flags, beside
// the line-beam doses, with how much came over the rim. The classic table
// before it is untouched.
#pragma once

#include <memory>

#include "app/command_line.h"
#include "app/process_group.h"
#include "core/case_result.h"
#include "core/monte_carlo_dose.h"
#include "montecarlo/beam_importance.h"
#include "physics/line_beam_response.h"
#include "text/text_state.h"

namespace talmero {

// Runs the Monte Carlo reference of the case just computed (filling its
// rows' and summary's Monte Carlo fields), on every rank of `processes`, and
// writes the section to the report pair. Progress lines go to the standard
// error stream. Data that cannot be read (by any rank) end the run as a read
// failure. The importance of the histories is LoadImportanceModel's.
void RunMonteCarloSection(TextState& text, const MonteCarloSettings& settings, CaseResult& result,
                          ProcessGroup& processes);

// The line-beam response that sets the weight window's importance: the
// classic three-parameter air-dose response of the first coefficient folder
// (whatever the run's --response and --quantity, so that every rank of an
// MPI run finds the same one); null where there is none (the importance
// shells then).
[[nodiscard]] std::shared_ptr<const LineBeamResponse> LoadImportanceModel();

// The model's response as the weight window takes it, at the case's air
// density: within the beam angles of the coefficients (the ends
// extrapolate), 0 where the model cannot give one; empty without a model.
[[nodiscard]] montecarlo::BeamResponse ImportanceResponse(const LineBeamResponse* model,
                                                          double airDensity);

// The Monte Carlo's data where the command line does not name them: the
// cross sections (xs) unless --mc-data is given, and the dose conversion
// tables (conversion), each the first of data/<name> in the working folder,
// <name> in TALMERO_DATA and in the installed data folder that exists.
void LocateMonteCarloData(CommandLine& options);

}  // namespace talmero
