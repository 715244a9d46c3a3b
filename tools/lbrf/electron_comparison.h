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
  std::string dataFolder = "data/xs";  // for the emission of single electrons
  int tracks = 20000;                  // condensed-history tracks per electron energy
};

// What one electron of kinetic energy T emits, by both models: the energy
// radiated (MeV per electron) into photons above each of kPhotonBands and
// into each band of the angle to the electron's first direction.
struct ElectronEmissionBands {
  double T = 0;
  std::vector<std::vector<double>> startingPoint, condensedHistory;  // [photon band][angle band]
};
inline constexpr double kPhotonBands[] = {0.05, 0.5, 1.0, 2.0};          // MeV, lower ends
inline constexpr double kAngleBands[] = {0.0, 30.0, 60.0, 90.0, 180.0};  // degrees, edges

[[nodiscard]] bool CompareElectronEmission(const std::string& dataFolder, double T, int tracks,
                                           ElectronEmissionBands& out, std::string& error);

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
