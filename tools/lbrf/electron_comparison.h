// The comparison of the two models of what a secondary electron emits: rounds
// of the simulated response with the thick-target emission at the electron's
// starting point and with the emission along its condensed-history track, at
// the same energies, as the ratio of the responses and in dose terms for two
// silos (the direction integral of the response over the upward cone a silo
// lets out, the detector level with the source), each model's dose and its
// error from the spread of its rounds.
#pragma once

#include <string>
#include <vector>

#include "tools/lbrf/response_table.h"

namespace CLI {
class App;
}

namespace talmero::lbrf {

struct ElectronComparisonOptions {
  std::vector<std::string> startingPoint;     // response tables, one per round
  std::vector<std::string> condensedHistory;  // the same rounds with the tracks
  std::string out;
};

// The rounds merged into one table (the mean, with the error of the mean);
// false with a message when the grids differ.
[[nodiscard]] bool MergeRounds(const std::vector<ResponseTable>& rounds, ResponseTable& merged,
                               std::string& error);

// (1/4 pi) times the integral of the table's R at energy index e over the
// upward cone of half-angle `halfAngle` degrees, at distance x (m) between
// the table's distances (ln D linear in ln x); 0 where a value it needs is not
// positive.
[[nodiscard]] double ConeDoseAt(const ResponseTable& table, std::size_t e, double halfAngle,
                                double x);

void AddElectronComparisonOptions(CLI::App& app, ElectronComparisonOptions& options);

// Reads the rounds, writes the comparison; returns the exit status.
int CompareElectronModels(const ElectronComparisonOptions& options);

}  // namespace talmero::lbrf
