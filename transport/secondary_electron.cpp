// The thick-target emission at the electron's starting point and the
// emission along its condensed-history track (see the header).
#include "transport/secondary_electron.h"

#include "transport/bremsstrahlung.h"

namespace talmero::lbrf {

// Turns one secondary electron into at most one weighted photon appended to out. The
// starting-point model samples it from the electron's kinetic energy and leaves the offset at
// zero, while the condensed-history model first follows a track and then samples the emission from
// that. When a sampler returns false, nothing is appended.
void StartingPointBremsstrahlung::Emit(const SecondaryElectron& electron, RandomState& r,
                                       std::vector<ElectronEmission>& out) const {
  BremsstrahlungEmission b;
  if (!SampleBremsstrahlung(air_, electron.T, r, b)) {
    return;
  }
  ElectronEmission e;
  e.energy = b.energy;
  e.number = b.number * (electron.material != nullptr ? electron.material->yieldScale : 1.0);
  for (int c = 0; c < 3; ++c) {
    e.axis[c] = electron.direction[c];
  }
  e.b = b.b;
  out.push_back(e);
}

void CondensedHistoryBremsstrahlung::Emit(const SecondaryElectron& electron, RandomState& r,
                                          std::vector<ElectronEmission>& out) const {
  const double density = electron.material != nullptr ? electron.material->density : 0.0;
  // The negated test also turns away a NaN density. A null material gives 0 and leaves here, which
  // the unchecked use of electron.material below relies on.
  if (!(density > 0)) {
    return;
  }
  ElectronTrack track;
  FollowElectronTrack(data_, density, electron.T, electron.direction, r, track, settings_);
  TrackEmission b;
  if (!SampleTrackEmission(track, r, b)) {
    return;
  }
  ElectronEmission e;
  e.energy = b.energy;
  e.number = b.weight * electron.material->yieldScale;
  for (int c = 0; c < 3; ++c) {
    e.offset[c] = b.offset[c];
    e.axis[c] = b.axis[c];
  }
  e.b = b.b;
  out.push_back(e);
}

}  // namespace talmero::lbrf
