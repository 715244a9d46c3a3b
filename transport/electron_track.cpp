// Condensed-history electron track and its bremsstrahlung emission (see the header).
#include "transport/electron_track.h"

#include <algorithm>
#include <cmath>

#include "transport/direction.h"
#include "transport/electron_samplers.h"

namespace talmero::lbrf {
namespace {

constexpr double kTwoPi = 6.283185307179586;

void AddSegment(ElectronTrack& track, const ElectronData& e, const double* p, const double* u,
                double massLength, double density, double Tmid) {
  if (massLength <= 0) {
    return;
  }
  ElectronSegment s;
  for (int c = 0; c < 3; ++c) {
    s.start[c] = p[c];
    s.u[c] = u[c];
  }
  s.length = massLength / density;
  s.T = Tmid;
  s.radiated = massLength * e.HardEnergyPerMassPath(Tmid);
  track.radiated += s.radiated;
  track.segments.push_back(s);
}

}  // namespace

void FollowElectronTrack(const ElectronData& e, double density, double T, const double* u,
                         RandomState& r, ElectronTrack& track, const ElectronTrackSettings& s) {
  track.segments.clear();
  track.radiated = 0;
  track.discreteLoss = 0;
  track.steps = 0;
  double p[3] = {0, 0, 0};
  double dir[3] = {u[0], u[1], u[2]};
  while (T > kElectronTrackCut) {
    ++track.steps;
    const double R = e.ResidualRange(T);  // g/cm^2
    const double Ttarget = std::max((1.0 - s.energyLossFraction) * T, kElectronTrackCut);
    double step = R - e.ResidualRange(Ttarget);
    step = std::min(step, s.transportFraction / ElasticTransportPerMassPath(T));
    // Discrete bremsstrahlung above the cut by delta tracking: candidates at
    // the largest rate of the step's two ends (the rate is monotonic over so
    // short a piece), accepted in proportion to the rate where they fall.
    const double rateMax = std::max(e.HardPhotonsPerMassPath(T), e.HardPhotonsPerMassPath(Ttarget));
    bool candidate = false;
    if (rateMax > 0) {
      const double distance = -std::log(UniformRandom(r)) / rateMax;
      if (distance < step) {
        step = distance;
        candidate = true;
      }
    }
    step = std::min(step, R);
    const double after = R - step;
    const double Tafter = after > 0 ? e.EnergyAtResidualRange(after) : kElectronTrackCut;
    // Random hinge: straight to a uniform point of the step, the step's
    // deflection there, straight on to its end.
    const double hinge = UniformRandom(r) * step;
    AddSegment(track, e, p, dir, hinge, density, e.EnergyAtResidualRange(R - 0.5 * hinge));
    for (int c = 0; c < 3; ++c) {
      p[c] += dir[c] * hinge / density;
    }
    const double Tstep = e.EnergyAtResidualRange(R - 0.5 * step);
    RotateDirection(
        dir, SampleMultipleScatteringCosine(step * ElasticTransportPerMassPath(Tstep), r), r);
    AddSegment(track, e, p, dir, step - hinge, density,
               e.EnergyAtResidualRange(R - 0.5 * (hinge + step)));
    for (int c = 0; c < 3; ++c) {
      p[c] += dir[c] * (step - hinge) / density;
    }
    T = Tafter;
    if (candidate && T > kElectronPhotonCut &&
        UniformRandom(r) * rateMax < e.HardPhotonsPerMassPath(T)) {
      const double k = SampleBremsstrahlungNumberEnergy(T, kElectronPhotonCut, r);
      T -= k;
      track.discreteLoss += k;
    }
  }
  for (int c = 0; c < 3; ++c) {
    track.end[c] = p[c];
    track.endDirection[c] = dir[c];
  }
}

bool SampleTrackEmission(const ElectronTrack& track, RandomState& r, TrackEmission& out) {
  if (!(track.radiated > 0)) {
    return false;
  }
  const double pick = UniformRandom(r) * track.radiated;
  double sum = 0;
  std::size_t i = 0;
  for (; i + 1 < track.segments.size(); ++i) {
    sum += track.segments[i].radiated;
    if (pick < sum) {
      break;
    }
  }
  // subtle: rounding can leave the pick past the last segment with radiation;
  // step back to one that radiates.
  while (i > 0 && !(track.segments[i].radiated > 0)) {
    --i;
  }
  const ElectronSegment& s = track.segments[i];
  const double along = UniformRandom(r) * s.length;
  for (int c = 0; c < 3; ++c) {
    out.offset[c] = s.start[c] + along * s.u[c];
    out.axis[c] = s.u[c];
  }
  out.energy = SampleBremsstrahlungIntensityEnergy(s.T, kElectronPhotonCut, r);
  out.weight = track.radiated / out.energy;
  out.b = ElectronBeta(s.T);
  out.T = s.T;
  return true;
}

}  // namespace talmero::lbrf
