// A condensed-history track of one secondary electron (or positron) in dry
// air, and the bremsstrahlung it emits along the track. The track is a chain
// of steps with continuous energy loss (collision stopping power plus the
// radiative loss into photons below the cut, ESTAR), analog discrete
// bremsstrahlung losses above the cut (photon energies from the number
// spectrum; the electron keeps its direction), and one multiple-scattering
// deflection per step at a random point of it (the random hinge). Each step is
// at most energyLossFraction of the energy and transportFraction transport
// mean free paths long. Positrons are followed with the electron stopping
// powers and annihilate at rest at the end of the track.
//
// The emission is scored as one weighted photon per track: a segment drawn in
// proportion to the photon energy it is expected to radiate above the cut, a
// point uniform on it, the photon energy from the intensity spectrum at the
// segment's energy and the weight (expected radiated energy of the track) / k,
// so that the expected number and energy of the photons are those of the
// emission density along the track. The photon's direction about the
// segment's direction follows the density of an emission isotropic in the
// electron's rest frame, p(mu) = (1 - b^2) / (2 (1 - b mu)^2) with b = beta
// (width m c^2 / E, the natural angle), the form the starting-point model uses
// with its lumped width.
#pragma once

#include <vector>

#include "transport/electron_data.h"
#include "transport/random.h"

namespace talmero::lbrf {

struct ElectronTrackSettings {
  double energyLossFraction = 0.05;  // largest continuous loss per step, fraction of T
  double transportFraction = 0.2;    // largest step in transport mean free paths
};

// A straight piece of the track between deflections.
struct ElectronSegment {
  double start[3];      // offset from the track's start, cm
  double u[3];          // direction
  double length = 0;    // cm
  double T = 0;         // kinetic energy at its middle, MeV
  double radiated = 0;  // expected energy radiated above the cut along it, MeV
};

struct ElectronTrack {
  std::vector<ElectronSegment> segments;
  double end[3] = {0, 0, 0};  // offset of the track's end from its start, cm
  double endDirection[3] = {0, 0, 1};
  double radiated = 0;      // expected energy radiated above the cut, MeV
  double discreteLoss = 0;  // energy of the analog discrete losses, MeV
  int steps = 0;
};

// Follows an electron of kinetic energy T, moving along the unit vector u,
// to the track cut, in air of the given density (g/cm^3).
void FollowElectronTrack(const ElectronData& e, double density, double T, const double* u,
                         RandomState& r, ElectronTrack& track,
                         const ElectronTrackSettings& s = ElectronTrackSettings{});

// The one weighted bremsstrahlung photon of a track (see the header).
struct TrackEmission {
  double offset[3];   // emission point from the track's start, cm
  double axis[3];     // electron direction there
  double energy = 0;  // MeV
  double weight = 0;  // photons per electron
  double b = 0;       // parameter of the angular density (beta of the electron)
  double T = 0;       // kinetic energy of the electron there, MeV
};

// False when the track radiates nothing above the cut.
[[nodiscard]] bool SampleTrackEmission(const ElectronTrack& track, RandomState& r,
                                       TrackEmission& out);

}  // namespace talmero::lbrf
