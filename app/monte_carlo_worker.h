// The Monte Carlo of a case on the ranks of an MPI run. Rank 0 runs the
// program as ever: it alone reads the dialogue, the problem data file or the
// case file, computes the line-beam table and writes the console, the report
// and the tables. At each case's Monte Carlo it hands the case to the other
// ranks, and every rank runs the chunks whose index modulo the rank count is
// its rank, on its own --mc-threads threads; the chunks' sums are added in
// chunk order, so the result is the one process's, for any rank and thread
// count. The other ranks do nothing else: they wait for the next case, or
// for the end of the run with rank 0's exit status.
#pragma once

#include <span>
#include <string>

#include "app/process_group.h"
#include "core/case_result.h"
#include "core/monte_carlo_dose.h"
#include "montecarlo/case_monte_carlo.h"
#include "physics/line_beam_response.h"

namespace talmero {

// Rank 0: the case's Monte Carlo on every rank, filling result.monteCarlo;
// false, with the reason (that of the first rank that cannot read its data),
// when it cannot run. `importance` is LoadImportanceModel's (each rank loads
// its own, the same).
[[nodiscard]] bool RunMonteCarloOnAllRanks(ProcessGroup& processes,
                                           const MonteCarloSettings& settings, CaseResult& result,
                                           std::string& error,
                                           const montecarlo::MonteCarloProgress& progress,
                                           const LineBeamResponse* importance);

// Rank 0, at the end of the run: the other ranks end with this status.
void ReleaseMonteCarloRanks(const ProcessGroup& processes, int status);

// The other ranks: serve the Monte Carlo cases of rank 0 until it ends the
// run, and return its exit status. The arguments are the program's own
// (the launcher gives every rank the same), which set the Monte Carlo up.
[[nodiscard]] int ServeMonteCarloCases(std::span<const std::string> arguments,
                                       ProcessGroup& processes);

}  // namespace talmero
