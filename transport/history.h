// One photon history in infinite homogeneous air with next-event scoring on
// the ring detectors. The source photon leaves the origin along +z; its first
// collision is sampled along the beam (weight unchanged) and its scattering
// is not scored there, because the first-collision quadrature holds it. The
// collision that ends every later flight scores the coherent and incoherent
// next-event estimate (at the collision point, or as its expectation along the
// flight's ray for detectors the ray passes close to); the secondaries
// (annihilation photons of pair production and the bremsstrahlung of secondary
// electrons) score at their point of emission with their own angular
// densities, and are then transported like any photon. Radial splitting and
// roulette (with detector roulette of the split photons for inner detectors),
// a biased first-collision depth and weight roulette reduce the variance;
// next-event roulette by contribution and bremsstrahlung emission roulette
// make histories cheaper, and the uncollided annihilation photons of the first
// collision can be left to a quadrature along the beam.
#pragma once

#include <vector>

#include "transport/electron_data.h"
#include "transport/physics_tables.h"
#include "transport/random.h"
#include "transport/ring_detectors.h"

namespace talmero::lbrf {

struct TransportSettings {
  double cutoffEnergy = 0.01;        // MeV: photons below end (absorbed locally)
  double rouletteWeight = 0.01;      // weights below play Russian roulette ...
  double survivalWeight = 0.05;      // ... and survive with this weight
  double skipOpticalDistance = 30;   // next-event contributions beyond are not evaluated
  double sphereMeanFreePaths = 0.1;  // averaging radius no larger than this many mean free paths
  double rayMeanFreePaths = 0.05;    // flights passing closer to a detector score along the ray ...
  double rayDetectorMeanFreePaths = 0.2;  // ... if the detector is this close to the source
  double rayMinDistanceFraction =
      1e-3;  // rays closer to a point than this times x score as if there
  // Radial splitting: the importance of a photon doubles with every
  // splitShellMeanFreePaths mean free paths (at the source energy) of distance
  // from the source; photons split when they move out and play roulette when
  // they move in (0 turns it off).
  double splitShellMeanFreePaths = 2.0;
  double sourceTotalAttenuation = 0;  // 1/cm, mu_t at the source energy
  int maxShell = 0;                   // importance stops growing beyond this shell
  // Detector roulette: split photons score the detectors of lower shells
  // with probability 2^-(shell difference) and weight 2^(shell difference).
  bool detectorRoulette = false;
  // First collision of the source photon: this fraction of histories draws its
  // depth uniformly below firstFlightMinDepth (cm) and log-uniformly from there
  // to the largest distance.
  double firstFlightLogFraction = 0.5;
  double firstFlightMinDepth = 2.0;
  // Exponential transform along the outward radius (0 turns it off).
  double pathStretching = 0;
  bool bremsstrahlung = true;
  // What a secondary electron emits: null for the starting-point model (the
  // thick-target emission at the point where the electron is set in motion,
  // bremsstrahlung.h); else the electron data of the condensed-history track
  // (electron_track.h), along which the electron radiates, and at whose end a
  // positron annihilates.
  const ElectronData* electronTracks = nullptr;
  // Next-event roulette by contribution: where a cheap bound c of a score at
  // detector i lies below scoreTarget[i], the detector is scored with
  // probability c / scoreTarget[i] and weight scoreTarget[i] / c (null or a
  // target of 0: always scored). Indexed like RingDetectors, followed by the
  // least target of each distance (Count() + distances entries).
  const std::vector<double>* scoreTarget = nullptr;
  // Bremsstrahlung emission roulette: an electron emits with probability
  // min(1, Y T / (f E)), Y T the radiated energy and E the energy of the photon
  // that set it in motion, and weight 1 / probability (f = 0: always).
  double bremsstrahlungRouletteFraction = 0;
  // The annihilation photons of the source photon's first collision are left
  // to the quadrature along the beam (their first flight is not scored here).
  bool annihilationByQuadrature = false;
  // Validation: photons end after this many coherent or incoherent
  // scatterings (the last one scored), and pair production ends them without
  // secondaries (0: no limit). With bremsstrahlung off, the Monte Carlo part
  // is then the twice-scattered response for 2.
  int maxScatterings = 0;
  bool analogFirstCollision = false;  // also score the first collision, in its own tally
  std::size_t scoredDistances = 0;    // distances 0 .. scoredDistances-1 are scored
};

// The scores of one history, indexed like RingDetectors.
struct HistoryScores {
  std::vector<double> main;   // later collisions and secondaries
  std::vector<double> first;  // analog first collision (validation only)
};

void RunHistory(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                double E0, RandomState& r, HistoryScores& scores);

}  // namespace talmero::lbrf
