// One source photon's history through the site, with next-event scores of
// every collision and every emission of secondary photons at the rows'
// detectors, split by the origin of the scoring photon.
#pragma once

#include <vector>

#include "montecarlo/beam_importance.h"
#include "montecarlo/monte_carlo.h"
#include "transport/random.h"

namespace talmero::montecarlo {

// What a history needs that stays fixed for the run.
struct HistorySetup {
  const MonteCarloTables* tables = nullptr;
  const Site* site = nullptr;
  const MonteCarloOptions* options = nullptr;
  std::vector<double> detectorX, detectorZ, detectorY;  // cm; silo: ring radius X at height Z
  std::vector<double> averaging2;                       // squared averaging radius per row
  std::vector<double> energies, groupCumulative;        // source groups, cumulative frequency
  double totalFrequency = 0;
  double sourceCosine = 0;      // emission cone: mu >= sourceCosine is the escape set's bound
  bool emitEverywhere = false;  // also the directions outside the bound set (with weight)
  double shellWidth = 0;        // cm, 0: no splitting
  int maxShell = 0;
  double farthest = 0;  // cm, the farthest detector's distance from the source
  // The weight window (null: none): the target weight is windowConstant /
  // importance.
  const BeamImportance* importance = nullptr;
  double windowConstant = 0;
  // Validation: the track length of collided photons in the spherical shell
  // trackInner <= r < trackOuter (cm) about the source, times the dose per
  // unit fluence, in the last score (trackOuter 0: not scored).
  double trackInner = 0, trackOuter = 0;
};

// Per-history scores, index row * kOriginCount + origin, then the track-length
// score.
void RunSiteHistory(const HistorySetup& setup, lbrf::RandomState& r, std::vector<double>& scores);

}  // namespace talmero::montecarlo
