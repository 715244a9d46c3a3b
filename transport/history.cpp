// Photon transport and next-event scoring of one history (see the header).
//
// Collision physics: photoelectric absorption by survival biasing (the weight
// is multiplied by 1 - sigma_pe/sigma_t at every collision), then coherent
// scattering, incoherent scattering or pair production chosen in proportion
// to their cross sections. Pair production ends the photon and emits two
// 0.511 MeV photons back to back in an isotropic direction, and the two
// electrons (each (E - 2 m c^2)/2, along the photon) radiate bremsstrahlung.
// Cut-offs: energy below cutoffEnergy, weight roulette, and photons so far
// beyond the largest scored distance that no detector is within
// skipOpticalDistance mean free paths.
//
// Near collisions: the ring azimuth is sampled in proportion to 1/L^2 (see
// ForDetectorsInReach), which turns the point singularity of the estimator
// into the mild logarithmic one of a ring, bounded by the averaging tube whose
// mean of 1/L^2 is scored inside it (ring_point.h); near the source, flights
// that pass close to a detector point score the expectation along their ray
// instead (see ScoreFlight). Scores whose bound lies below the detector's
// target are played for by roulette (ForDetectorsInReach).
#include "transport/history.h"

#include <algorithm>
#include <cmath>

#include "transport/bremsstrahlung.h"
#include "transport/direction.h"
#include "transport/electron_track.h"
#include "transport/ring_point.h"

namespace talmero::lbrf {
namespace {

struct Photon {
  double p[3];               // position, cm
  double u[3];               // direction
  double E;                  // MeV
  double w;                  // weight
  int shell = 0;             // importance shell: importance 2^shell
  bool atCollision = false;  // a split copy starts with the collision at p
  bool first = false;        // the source photon's first collision lies ahead
  int scatterings = 0;       // coherent and incoherent scatterings so far
};

int ImportanceShell(const TransportSettings& s, const double* p) {
  if (s.splitShellMeanFreePaths <= 0) {
    return 0;
  }
  const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  const int shell = static_cast<int>(r * s.sourceTotalAttenuation / s.splitShellMeanFreePaths);
  return std::min(shell, s.maxShell);
}

void IsotropicDirection(double* u, RandomState& r) {
  const double mu = 2.0 * UniformRandom(r) - 1.0;
  const double phi = 2.0 * kPi * UniformRandom(r);
  const double s = std::sqrt(std::max(0.0, 1.0 - mu * mu));
  u[0] = s * std::cos(phi);
  u[1] = s * std::sin(phi);
  u[2] = mu;
}

// Detector roulette of split photons: a photon of importance shell n carries
// 2^-n of the weight of an unsplit one, so its scores at detectors of a lower
// shell m (the shell of the detector's distance) are played for with
// probability 2^(m-n) and, when played, counted 2^(n-m) times. Each split
// family then scores the inner detectors about as often as one unsplit photon
// would, at a fraction of the cost, and the expected scores are unchanged.
struct DetectorRoulette {
  const TransportSettings* s = nullptr;  // null: every detector is scored
  int shell = 0;                         // importance shell of the scoring photon
};

// The factor that stands for the detectors at distance x (cm): 0 when the
// roulette drops them, else 1 or the inverse of the survival probability.
double RouletteFactor(const DetectorRoulette& roulette, double x, RandomState& r) {
  if (roulette.s == nullptr || roulette.shell <= 0 || !roulette.s->detectorRoulette) {
    return 1.0;
  }
  const double p[3] = {x, 0.0, 0.0};
  const int detectorShell = ImportanceShell(*roulette.s, p);
  if (detectorShell >= roulette.shell) {
    return 1.0;
  }
  const double survive = std::ldexp(1.0, detectorShell - roulette.shell);
  return UniformRandom(r) < survive ? 1.0 / survive : 0.0;
}

// A bound of the scores of one collision or emission: every score at a
// detector whose ring lies at distance d is at most
// amplitude exp(-mu d) gBound(d), gBound = 1/d^2 outside the averaging tube
// and 3/a^2 inside (the largest tube mean). amplitude 0: no roulette.
struct ScoreBound {
  double amplitude = 0;
  double mu = 0;
};

double BoundOfScore(const ScoreBound& bound, double d2, double a2) {
  return bound.amplitude * std::exp(-bound.mu * std::sqrt(d2)) * (d2 >= a2 ? 1.0 / d2 : 3.0 / a2);
}

// Calls score(i, L, v, g, shift) for every detector within reach of point q:
// i the detector index, shift the vector from q to where the score is taken
// from (0 but in the averaging tube), v the vector from there to the scored
// point of the ring (length L), g the factor that stands for 1/L^2 (see
// ring_point.h): the ring mean of 1/L^2 near the ring, its mean over the
// averaging tube of radius a = min(sphereRadius, cap) inside it. g includes
// the weight factors of the detector roulette (by importance shell) and of the
// roulette by contribution (against the targets, first for the whole
// distance with the bound at the nearest point of its sphere, then for each
// detector with the bound at its ring).
template <typename Score>
void ForDetectorsInReach(const RingDetectors& d, std::size_t distances, const double* q,
                         double reach, double capRadius2, const DetectorRoulette& roulette,
                         const ScoreBound& bound, RandomState& r, Score score) {
  const RingQuery query = MakeRingQuery(q, r);
  const double rq = Norm(q);
  const double reach2 = reach * reach;
  const std::size_t angles = d.anglesDeg.size();
  const std::vector<double>* targets =
      roulette.s != nullptr && bound.amplitude > 0 ? roulette.s->scoreTarget : nullptr;
  const std::size_t nX = d.distancesCm.size();
  for (std::size_t k = 0; k < distances; ++k) {
    const double sphere = std::fabs(rq - d.distancesCm[k]);
    if (sphere > reach) {
      continue;
    }
    double factor = RouletteFactor(roulette, d.distancesCm[k], r);
    if (factor == 0.0) {
      continue;
    }
    const double a2 = std::min(d.sphereRadius2[d.Index(0, k)], capRadius2);
    double rowSurvival = 1.0;
    if (targets != nullptr) {
      const double rowTarget = (*targets)[angles * nX + k];  // least target of the distance
      const double rowBound = factor * BoundOfScore(bound, sphere * sphere, a2);
      if (rowBound < rowTarget) {
        rowSurvival = rowBound / rowTarget;
        if (UniformRandom(r) >= rowSurvival) {
          continue;
        }
      }
    }
    for (std::size_t a = 0; a < angles; ++a) {
      const std::size_t i = d.Index(a, k);
      const double d2 = RingDistance2(query, d.radial[i], d.axial[i]);
      if (d2 > reach2) {
        continue;
      }
      double weight = factor;
      if (targets != nullptr && (*targets)[i] > 0) {
        const double survival = std::min(1.0, factor * BoundOfScore(bound, d2, a2) / (*targets)[i]);
        if (survival < rowSurvival) {
          if (UniformRandom(r) * rowSurvival >= survival) {
            continue;
          }
          weight /= survival;
        } else {
          weight /= rowSurvival;
        }
      } else {
        weight /= rowSurvival;
      }
      const RingPoint point = ScoredRingPoint(query, d.radial[i], d.axial[i], d2, a2, r);
      if (point.L2 > reach2) {
        continue;
      }
      score(i, std::sqrt(point.L2), point.v, weight * point.g, point.shift);
    }
  }
}

// The scattering kernel of the next-event estimate for a photon of energy E
// and weight w: coherent plus incoherent, per steradian, times the attenuation
// over L and the dose per unit fluence at the scattered energy, for the
// scattering cosine mu (without the 1/L^2).
struct ScatteringKernel {
  const AirData& air;
  const ScatteringData& sc;
  double rho, muT, coherentWeight, incoherentWeight, dose, alpha, kx, lnE;
  ScoreBound bound;  // of kernel(mu, L) / L^2 over mu, with L at least the ring distance

  ScatteringKernel(const PhysicsTables& t, double E, double w)
      : air(t.air), sc(t.scattering), rho(t.density) {
    const EnergyNode n = air.Locate(E);
    const double total = air.At(air.total, n);
    muT = rho * total;
    coherentWeight = w * air.At(air.coherent, n) / total / air.At(sc.coherentNorm, n) / (2.0 * kPi);
    incoherentWeight =
        w * air.At(air.incoherent, n) / total / air.At(sc.incoherentNorm, n) / (2.0 * kPi);
    dose = air.At(air.doseFactor, n);
    alpha = E / kElectronMass;
    kx = 1e3 * E / kHcKevAngstrom;
    lnE = std::log(E);
    // (1 + mu^2) F^2 <= 2 F^2(0); the Klein-Nishina shape is at most 2 and S
    // at most the mean Z; the attenuation is at least the least total
    // attenuation at or below E.
    const std::size_t j = static_cast<std::size_t>(n.i);
    bound.amplitude = coherentWeight * 2.0 * sc.formFactorSquared[0] * dose +
                      incoherentWeight * 2.0 * sc.meanZ *
                          std::max(air.maxDoseScattered[j], air.maxDoseScattered[j + 1]);
    bound.mu = rho * std::min(air.minTotalBelow[j], air.minTotalBelow[j + 1]);
  }

  double operator()(double mu, double L) const {
    const double x = kx * std::sqrt(0.5 * (1.0 - mu));
    double sum = 0;
    const double F2 = sc.F2(x);
    if (F2 > 0) {
      sum += coherentWeight * (1.0 + mu * mu) * F2 * std::exp(-muT * L) * dose;
    }
    const double k = 1.0 / (1.0 + alpha * (1.0 - mu));
    const double u = (lnE + std::log(k) - air.lnEmin) / air.dlnE;
    const int j = std::clamp(static_cast<int>(u), 0, air.count - 2);
    const EnergyNode np{j, std::min(u - j, 1.0)};
    sum += incoherentWeight * k * k * (k + 1.0 / k - 1.0 + mu * mu) * sc.S(x) *
           std::exp(-rho * air.At(air.total, np) * L) * air.At(air.doseFactor, np);
    return sum;
  }
};

// Next-event estimate of coherent plus incoherent scattering at a collision
// point (used for the analog first collision of the validation mode).
void ScoreScattering(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                     const Photon& ph, RandomState& r, std::vector<double>& out) {
  const ScatteringKernel kernel(t, ph.E, ph.w);
  const double reach =
      s.skipOpticalDistance / (t.density * t.air.At(t.air.minTotalBelow, t.air.Locate(ph.E)));
  const double cap2 = std::pow(s.sphereMeanFreePaths / kernel.muT, 2);
  ForDetectorsInReach(d, s.scoredDistances, ph.p, reach, cap2, DetectorRoulette{}, ScoreBound{}, r,
                      [&](std::size_t i, double L, const double* v, double g, const double*) {
                        const double mu = std::clamp(
                            (ph.u[0] * v[0] + ph.u[1] * v[1] + ph.u[2] * v[2]) / L, -1.0, 1.0);
                        out[i] += kernel(mu, L) * g;
                      });
}

// Mean of (pi - theta0(h)) / h, theta0 = atan2(h, s0), over the rays whose
// closest approach h to a point lies within hMin (uniform over that disk:
// weight 2 h / hMin^2), for the along-ray distance s0 of the closest approach.
double RayMeanOfAngleOverDistance(double s0, double hMin) {
  if (s0 == 0.0) {
    return kPi / hMin;
  }
  const double c = std::fabs(s0);
  const double logTerm = 0.5 * c * std::log1p((hMin / c) * (hMin / c));
  const double atanTerm = hMin * std::atan(hMin / c);
  // Integral of pi - theta0 over h in [0, hMin].
  const double integral = s0 > 0 ? kPi * hMin - atanTerm + logTerm : atanTerm - logTerm;
  return 2.0 * integral / (hMin * hMin);
}

// Next-event estimate of the collision that ends a flight from p0 along u at
// q. The ring of each detector closer to the source than
// rayDetectorMeanFreePaths mean free paths is split in two by the flight's
// ray: the points the ray passes within rayMeanFreePaths mean free paths of
// ("near"), and the rest. (Farther out the collision estimator alone does
// better.)
// - Near points: the expected estimate over the collision's position on the
//   ray, at one uniform ring azimuth per flight (scored only if that point is
//   near). The collision lies at s with density mu exp(-mu s); the point takes
//   its own s, drawn with density proportional to 1/L^2 along the ray
//   (s = s0 - h cot(theta), theta uniform on [theta0, pi], s0 and h the ray's
//   closest approach, theta0 the angle at s = 0), and scores
//   mu exp(-mu s) (pi - theta0) / h times the kernel at cos(theta): no 1/L^2
//   spikes where a track passes close to a detector.
// - Other points: the collision estimator at q with the ring azimuth drawn as
//   in ForDetectorsInReach, scoring nothing when the drawn point is near.
// Together the two cover the ring once. Rays closer than hMin =
// rayMinDistanceFraction times x to a point score the mean of
// (pi - theta0) / h over the disk of rays within hMin, which bounds the 1/h of
// the ray estimate and keeps its expectation.
// `collisionFactor` is the weight factor of the sampled flight (path stretching).
void ScoreFlight(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                 const Photon& before, const double* q, double collisionFactor, RandomState& r,
                 std::vector<double>& out) {
  const ScatteringKernel kernel(t, before.E, before.w);
  const double muT = kernel.muT;
  const double reach =
      s.skipOpticalDistance / (t.density * t.air.At(t.air.minTotalBelow, t.air.Locate(before.E)));
  const double nearRay = s.rayMeanFreePaths / muT;
  const double nearDetector = s.rayDetectorMeanFreePaths / muT;
  const double cap2 = std::pow(s.sphereMeanFreePaths / muT, 2);
  const double* p0 = before.p;
  const double* u = before.u;
  // Closest approach of the ray to a point at offset v0 from p0: along-ray
  // distance s0 and distance h; near when the ray passes within nearRay.
  auto approach = [&](const double* v0, double x, double& s0, double& h) {
    s0 = v0[0] * u[0] + v0[1] * u[1] + v0[2] * u[2];
    const double v2 = v0[0] * v0[0] + v0[1] * v0[1] + v0[2] * v0[2];
    h = std::sqrt(std::max(v2 - s0 * s0, 1e-24 * x * x));
    return x < nearDetector && (s0 > 0 ? h : std::sqrt(v2)) < nearRay;
  };
  const double psi = 2.0 * kPi * UniformRandom(r);
  const double cp = std::cos(psi);
  const double sp = std::sin(psi);
  const double r0 = Norm(p0);
  const std::size_t angles = d.anglesDeg.size();
  for (std::size_t k = 0; k < s.scoredDistances; ++k) {
    const double x = d.distancesCm[k];
    if (x >= nearDetector || std::fabs(r0 - x) > reach + nearRay) {
      continue;
    }
    for (std::size_t a = 0; a < angles; ++a) {
      const std::size_t i = d.Index(a, k);
      const double v0[3] = {d.radial[i] * cp - p0[0], d.radial[i] * sp - p0[1], d.axial[i] - p0[2]};
      double s0 = 0, h = 0;
      if (!approach(v0, x, s0, h)) {
        continue;
      }
      const double theta0 = std::atan2(h, s0);
      const double theta = theta0 + (kPi - theta0) * UniformRandom(r);
      const double sinT = std::sin(theta);
      const double cosT = std::cos(theta);
      const double depth = std::max(0.0, s0 - h * cosT / sinT);
      const double L = h / sinT;
      if (L <= reach) {
        const double hMin = s.rayMinDistanceFraction * x;
        const double alongRay =
            h < hMin ? RayMeanOfAngleOverDistance(s0, hMin) : (kPi - theta0) / h;
        out[i] += kernel(cosT, L) * muT * std::exp(-muT * depth) * alongRay;
      }
    }
  }
  const double q0[3] = {q[0] - p0[0], q[1] - p0[1], q[2] - p0[2]};
  ScoreBound bound = kernel.bound;
  bound.amplitude *= collisionFactor;
  ForDetectorsInReach(
      d, s.scoredDistances, q, reach, cap2, DetectorRoulette{&s, before.shell}, bound, r,
      [&](std::size_t i, double L, const double* v, double g, const double* shift) {
        const double v0[3] = {q0[0] + shift[0] + v[0], q0[1] + shift[1] + v[1],
                              q0[2] + shift[2] + v[2]};
        double s0 = 0, h = 0;
        if (approach(v0, d.distancesCm[i % d.distancesCm.size()], s0, h)) {
          return;
        }
        const double mu = std::clamp((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / L, -1.0, 1.0);
        out[i] += collisionFactor * kernel(mu, L) * g;
      });
}

// Where secondaries are emitted. At the source photon's first collision the
// emission point is any point of the beam, with the collision density
// mu0 exp(-mu0 s), independent of what is emitted; there each detector scores
// at its own depth s, drawn with density proportional to 1/L^2 along the beam
// (through s = x cos(phi) - h cot(theta), theta uniform on [phi, pi], h =
// x sin(phi)), which leaves the bounded factor mu0 exp(-mu0 s) (pi - phi) / h
// in place of the density over L^2. `beamWeight` is then the weight per
// source photon of the emission, without the first-flight bias.
struct EmissionSite {
  const double* q = nullptr;
  int shell = 0;  // importance shell of the emitting photon
  bool alongBeam = false;
  double beamAttenuation = 0;  // mu0, 1/cm
  double beamWeight = 0;
  // Along the beam: the emission point's offset from the beam point (the
  // electron's displacement along its track), null for none.
  const double* offset = nullptr;
};

// Next-event estimate of photons emitted at the site with energy E, weight w,
// and angular density density(mu) per unit cosine about the axis `axis`, at
// most largestDensity (isotropic when axis is null).
template <typename Density>
void ScoreEmission(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                   const EmissionSite& site, double E, double w, const double* axis,
                   Density density, double largestDensity, RandomState& r,
                   std::vector<double>& out) {
  const AirData& air = t.air;
  const EnergyNode n = air.Locate(E);
  const double muT = t.density * air.At(air.total, n);
  const double reach = s.skipOpticalDistance / muT;
  auto angular = [&](const double* v, double L) {
    return axis == nullptr
               ? 0.5
               : density(
                     std::clamp((axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2]) / L, -1.0, 1.0));
  };
  if (!site.alongBeam) {
    const double factor = w * air.At(air.doseFactor, n) / (2.0 * kPi);
    const double cap2 = std::pow(s.sphereMeanFreePaths / muT, 2);
    const ScoreBound bound{factor * (axis == nullptr ? 0.5 : largestDensity), muT};
    ForDetectorsInReach(d, s.scoredDistances, site.q, reach, cap2, DetectorRoulette{&s, site.shell},
                        bound, r,
                        [&](std::size_t i, double L, const double* v, double g, const double*) {
                          out[i] += factor * angular(v, L) * std::exp(-muT * L) * g;
                        });
    return;
  }
  const double factor = site.beamWeight * air.At(air.doseFactor, n) / (2.0 * kPi);
  const double mu0 = site.beamAttenuation;
  const double psi = 2.0 * kPi * UniformRandom(r);
  const double cp = std::cos(psi);
  const double sp = std::sin(psi);
  if (site.offset != nullptr) {
    // The emission point lies at the offset o from the beam point at depth s:
    // the depth is drawn as above, and the score at the true distance L takes
    // the factor L_beam^2 / L^2 (the depth density is in 1/L_beam^2), with L^2
    // at least the squared averaging radius of the detector.
    const double* o = site.offset;
    for (std::size_t a = 0; a < d.anglesDeg.size(); ++a) {
      const double phi = d.anglesDeg[a] * kPi / 180.0;
      for (std::size_t k = 0; k < s.scoredDistances; ++k) {
        const std::size_t i = d.Index(a, k);
        const double h = d.radial[i];
        const double theta = phi + (kPi - phi) * UniformRandom(r);
        const double sinT = std::sin(theta);
        const double depth = d.axial[i] - h * std::cos(theta) / sinT;
        if (!(depth >= 0)) {
          continue;
        }
        const double Lbeam = h / sinT;
        const double v[3] = {h * cp - o[0], h * sp - o[1], d.axial[i] - depth - o[2]};
        const double L2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double L = std::sqrt(L2);
        if (L > reach) {
          continue;
        }
        out[i] += factor * angular(v, L) * std::exp(-muT * L) * mu0 * std::exp(-mu0 * depth) *
                  (kPi - phi) / h * (Lbeam * Lbeam / std::max(L2, d.sphereRadius2[i]));
      }
    }
    return;
  }
  for (std::size_t a = 0; a < d.anglesDeg.size(); ++a) {
    const double phi = d.anglesDeg[a] * kPi / 180.0;
    for (std::size_t k = 0; k < s.scoredDistances; ++k) {
      const std::size_t i = d.Index(a, k);
      const double h = d.radial[i];
      const double theta = phi + (kPi - phi) * UniformRandom(r);
      const double sinT = std::sin(theta);
      const double depth = d.axial[i] - h * std::cos(theta) / sinT;
      const double L = h / sinT;
      if (L > reach || !(depth >= 0)) {
        continue;
      }
      const double v[3] = {h * cp, h * sp, d.axial[i] - depth};
      out[i] += factor * angular(v, L) * std::exp(-muT * L) * mu0 * std::exp(-mu0 * depth) *
                (kPi - phi) / h;
    }
  }
}

// Bremsstrahlung of `electrons` electrons of kinetic energy T moving along
// `axis` from point q, set in motion by a photon of energy parentEnergy and
// carried by weight w: scored, then queued. With emission roulette the
// electrons radiate with probability min(1, electrons Y T / (f parentEnergy))
// (the radiated energy against a fraction f of the parent's) and weight
// 1 / probability: most low-yield emissions are skipped, those that matter are
// all kept.
void EmitBremsstrahlung(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                        EmissionSite site, const double* axis, double T, double electrons,
                        double parentEnergy, double w, int shell, RandomState& r,
                        std::vector<double>& out, std::vector<Photon>& queue) {
  double survival = 1.0;
  if (s.bremsstrahlungRouletteFraction > 0) {
    survival = std::min(1.0, electrons * t.air.RadiationYield(T) * T /
                                 (s.bremsstrahlungRouletteFraction * parentEnergy));
    if (survival < 1.0 && UniformRandom(r) >= survival) {
      return;
    }
  }
  BremsstrahlungEmission b;
  if (!SampleBremsstrahlung(t.air, T, r, b) || b.energy < s.cutoffEnergy) {
    return;
  }
  const double weight = w * electrons * b.number / survival;
  site.beamWeight *= electrons * b.number / survival;
  const double largest = BremsstrahlungAngularDensity(b.b, 1.0);
  ScoreEmission(
      t, d, s, site, b.energy, weight, axis,
      [&](double mu) { return BremsstrahlungAngularDensity(b.b, mu); },
      std::isfinite(largest) ? largest : 1e300, r, out);
  const double* q = site.q;
  Photon ph{{q[0], q[1], q[2]}, {axis[0], axis[1], axis[2]}, b.energy, weight, shell, false, false};
  RotateDirection(ph.u, SampleBremsstrahlungCosine(b.b, r), r);
  queue.push_back(ph);
}

// The weighted bremsstrahlung photon of a condensed-history track that starts
// at the site: scored from its emission point (the site's point, or the beam,
// shifted by the track's displacement), then queued there.
void EmitTrackPhoton(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                     EmissionSite site, const ElectronTrack& track, double w, double survival,
                     int shell, RandomState& r, std::vector<double>& out,
                     std::vector<Photon>& queue) {
  TrackEmission b;
  if (!SampleTrackEmission(track, r, b) || b.energy < s.cutoffEnergy) {
    return;
  }
  const double weight = w * b.weight / survival;
  site.beamWeight *= b.weight / survival;
  const double q[3] = {site.q[0] + b.offset[0], site.q[1] + b.offset[1], site.q[2] + b.offset[2]};
  if (site.alongBeam) {
    site.offset = b.offset;
  } else {
    site.q = q;
  }
  const double largest = BremsstrahlungAngularDensity(b.b, 1.0);
  ScoreEmission(
      t, d, s, site, b.energy, weight, b.axis,
      [&](double mu) { return BremsstrahlungAngularDensity(b.b, mu); },
      std::isfinite(largest) ? largest : 1e300, r, out);
  Photon ph{
      {q[0], q[1], q[2]}, {b.axis[0], b.axis[1], b.axis[2]}, b.energy, weight, shell, false, false};
  RotateDirection(ph.u, SampleBremsstrahlungCosine(b.b, r), r);
  queue.push_back(ph);
}

// Survival probability of the bremsstrahlung emission roulette (see
// EmitBremsstrahlung), drawn: 0 when the emission is skipped.
double EmissionSurvival(const PhysicsTables& t, const TransportSettings& s, double T,
                        double electrons, double parentEnergy, RandomState& r) {
  if (s.bremsstrahlungRouletteFraction <= 0) {
    return 1.0;
  }
  const double survival = std::min(1.0, electrons * t.air.RadiationYield(T) * T /
                                            (s.bremsstrahlungRouletteFraction * parentEnergy));
  return survival < 1.0 && UniformRandom(r) >= survival ? 0.0 : survival;
}

// Bremsstrahlung of one electron of kinetic energy T moving along `axis` from
// the site, followed along its condensed-history track.
void EmitAlongTrack(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                    const EmissionSite& site, const double* axis, double T, double parentEnergy,
                    double w, int shell, RandomState& r, std::vector<double>& out,
                    std::vector<Photon>& queue) {
  const double survival = EmissionSurvival(t, s, T, 1.0, parentEnergy, r);
  if (survival == 0.0) {
    return;
  }
  ElectronTrack track;
  FollowElectronTrack(*s.electronTracks, t.density, T, axis, r, track);
  EmitTrackPhoton(t, d, s, site, track, w, survival, shell, r, out, queue);
}

// Depth of the source photon's first collision along the beam, drawn from the
// mixture (1 - f) mu exp(-mu s) + f q(s), q uniform on [0, sMin] and
// proportional to 1/s on [sMin, sMax] (continuous at sMin), so that the
// collisions near the source, which feed the near detectors, are sampled
// often; the weight takes the ratio of the true density to the mixture.
double SampleFirstFlight(const TransportSettings& s, double mu, double farthest, double& w,
                         RandomState& r) {
  const double f = s.firstFlightLogFraction;
  const double sMin = s.firstFlightMinDepth;
  const double sMax = std::max(farthest, 2.0 * sMin);
  const double logSpan = std::log(sMax / sMin);
  const double norm = 1.0 / (sMin * (1.0 + logSpan));
  double depth = 0;
  if (UniformRandom(r) < f) {
    depth = UniformRandom(r) * (1.0 + logSpan) < 1.0 ? sMin * UniformRandom(r)
                                                     : sMin * std::exp(logSpan * UniformRandom(r));
  } else {
    depth = -std::log(UniformRandom(r)) / mu;
  }
  const double exact = mu * std::exp(-mu * depth);
  const double q = depth <= sMin ? norm : depth <= sMax ? norm * sMin / depth : 0.0;
  w *= exact / ((1.0 - f) * exact + f * q);
  return depth;
}

// Distance to the next collision. With path stretching P (exponential
// transform towards larger radii) the flight is drawn with mu* = mu (1 - P c),
// c the cosine between the direction and the outward radius, and the weight
// takes (mu / mu*) exp(-(mu - mu*) d): photons moving out go further, so the
// distant detectors see more collisions near them.
double SampleFlight(const TransportSettings& s, double mu, Photon& ph, RandomState& r) {
  const double u = -std::log(UniformRandom(r));
  const double radius = Norm(ph.p);
  if (s.pathStretching <= 0 || radius <= 0) {
    return u / mu;
  }
  const double c = (ph.u[0] * ph.p[0] + ph.u[1] * ph.p[1] + ph.u[2] * ph.p[2]) / radius;
  const double stretched = mu * (1.0 - s.pathStretching * c);
  const double d = u / stretched;
  ph.w *= mu / stretched * std::exp(-(mu - stretched) * d);
  return d;
}

}  // namespace

void RunHistory(const PhysicsTables& t, const RingDetectors& d, const TransportSettings& s,
                double E0, RandomState& r, HistoryScores& scores) {
  const AirData& air = t.air;
  const double rho = t.density;
  const double farthest = s.scoredDistances > 0 ? d.distancesCm[s.scoredDistances - 1] : 0.0;
  std::vector<Photon> queue;
  Photon source{{0, 0, 0}, {0, 0, 1}, E0, 1.0, 0, false, true};
  queue.push_back(source);
  double firstFlightBias = 1.0;  // first-flight weight factor of the source photon
  while (!queue.empty()) {
    Photon ph = queue.back();
    queue.pop_back();
    for (;;) {
      EnergyNode n = air.Locate(ph.E);
      const double total = air.At(air.total, n);
      if (!ph.atCollision) {
        const Photon start = ph;
        const double before = ph.w;
        const double flight = ph.first ? SampleFirstFlight(s, rho * total, farthest, ph.w, r)
                                       : SampleFlight(s, rho * total, ph, r);
        if (ph.first) {
          firstFlightBias = ph.w / before;
        }
        for (int c = 0; c < 3; ++c) {
          ph.p[c] += flight * ph.u[c];
        }
        if (!ph.first) {
          ScoreFlight(t, d, s, start, ph.p, ph.w / before, r, scores.main);
          if (s.maxScatterings > 0 && ph.scatterings + 1 >= s.maxScatterings) {
            break;  // the next-event estimate of the last scattering is scored
          }
        }
        const double reach = s.skipOpticalDistance / (rho * air.At(air.minTotalBelow, n));
        if (Norm(ph.p) > farthest + reach) {
          break;
        }
        // Splitting and roulette between importance shells.
        const int shell = ImportanceShell(s, ph.p);
        if (shell < ph.shell) {
          const double survive = std::ldexp(1.0, shell - ph.shell);
          if (UniformRandom(r) >= survive) {
            break;
          }
          ph.w /= survive;
          ph.shell = shell;
        } else if (shell > ph.shell) {
          const int copies = 1 << std::min(shell - ph.shell, 10);
          ph.w /= copies;
          ph.shell = shell;
          Photon copy = ph;
          copy.atCollision = true;
          for (int k = 1; k < copies; ++k) {
            queue.push_back(copy);
          }
        }
      }
      ph.atCollision = false;
      EmissionSite site;
      site.q = ph.p;
      site.shell = ph.shell;
      site.alongBeam = ph.first;
      site.beamAttenuation = rho * total;
      if (ph.first && s.analogFirstCollision) {
        ScoreScattering(t, d, s, ph, r, scores.first);
      }
      ph.first = false;
      const double coherent = air.At(air.coherent, n);
      const double incoherent = air.At(air.incoherent, n);
      const double pair = air.At(air.pair, n);
      ph.w *= 1.0 - air.At(air.photoelectric, n) / total;
      site.beamWeight = ph.w / firstFlightBias;
      const double pick = UniformRandom(r) * (coherent + incoherent + pair);
      if (pick < coherent + incoherent) {
        ++ph.scatterings;
      } else if (s.maxScatterings > 0) {
        break;  // pair production: no secondaries when only scatterings are followed
      }
      if (pick < coherent) {
        RotateDirection(ph.u, SampleCoherentCosine(t.scattering, ph.E, r), r);
      } else if (pick < coherent + incoherent) {
        const double mu = SampleIncoherentCosine(t.scattering, ph.E, r);
        const double before[3] = {ph.u[0], ph.u[1], ph.u[2]};
        RotateDirection(ph.u, mu, r);
        const double Ep = ph.E * ComptonEnergyRatio(ph.E / kElectronMass, mu);
        const double T = ph.E - Ep;
        if (s.bremsstrahlung && T >= kBremsstrahlungMinElectronEnergy) {
          double electron[3];
          for (int c = 0; c < 3; ++c) {
            electron[c] = ph.E * before[c] - Ep * ph.u[c];
          }
          Normalize(electron);
          if (s.electronTracks != nullptr) {
            EmitAlongTrack(t, d, s, site, electron, T, ph.E, ph.w, ph.shell, r, scores.main, queue);
          } else {
            EmitBremsstrahlung(t, d, s, site, electron, T, 1.0, ph.E, ph.w, ph.shell, r,
                               scores.main, queue);
          }
        }
        ph.E = Ep;
      } else {
        const double T = 0.5 * (ph.E - 2.0 * kElectronMass);
        // Where the positron annihilates, from the pair's point.
        double annihilation[3] = {0, 0, 0};
        if (s.electronTracks != nullptr) {
          // The electron and the positron each on their own track; the
          // positron annihilates at rest at its track's end (except for the
          // first collision's photons left to the quadrature at the pair's
          // point).
          if (s.bremsstrahlung && T >= kBremsstrahlungMinElectronEnergy) {
            EmitAlongTrack(t, d, s, site, ph.u, T, ph.E, ph.w, ph.shell, r, scores.main, queue);
          }
          ElectronTrack positron;
          FollowElectronTrack(*s.electronTracks, t.density, T, ph.u, r, positron);
          if (s.bremsstrahlung && T >= kBremsstrahlungMinElectronEnergy) {
            const double survival = EmissionSurvival(t, s, T, 1.0, ph.E, r);
            if (survival > 0) {
              EmitTrackPhoton(t, d, s, site, positron, ph.w, survival, ph.shell, r, scores.main,
                              queue);
            }
          }
          if (!(site.alongBeam && s.annihilationByQuadrature)) {
            for (int c = 0; c < 3; ++c) {
              annihilation[c] = positron.end[c];
            }
          }
        } else if (s.bremsstrahlung && T >= kBremsstrahlungMinElectronEnergy) {
          EmitBremsstrahlung(t, d, s, site, ph.u, T, 2.0, ph.E, ph.w, ph.shell, r, scores.main,
                             queue);
        }
        site.beamWeight *= 2.0;
        const double end[3] = {ph.p[0] + annihilation[0], ph.p[1] + annihilation[1],
                               ph.p[2] + annihilation[2]};
        if (s.electronTracks != nullptr) {
          if (site.alongBeam) {
            site.offset = annihilation;
          } else {
            site.q = end;
          }
        }
        if (!(site.alongBeam && s.annihilationByQuadrature)) {
          ScoreEmission(
              t, d, s, site, kElectronMass, 2.0 * ph.w, nullptr, [](double) { return 0.5; }, 0.5, r,
              scores.main);
        }
        const double* from = s.electronTracks != nullptr ? end : ph.p;
        Photon a{
            {from[0], from[1], from[2]}, {0, 0, 1}, kElectronMass, ph.w, ph.shell, false, false};
        IsotropicDirection(a.u, r);
        Photon b = a;
        for (int c = 0; c < 3; ++c) {
          b.u[c] = -a.u[c];
        }
        queue.push_back(a);
        queue.push_back(b);
        break;
      }
      if (ph.E < s.cutoffEnergy) {
        break;
      }
      // Weight roulette, relative to the importance of the photon's shell.
      const double importance = std::ldexp(1.0, ph.shell);
      if (ph.w * importance < s.rouletteWeight) {
        if (UniformRandom(r) * s.survivalWeight >= ph.w * importance) {
          break;
        }
        ph.w = s.survivalWeight / importance;
      }
    }
  }
}

}  // namespace talmero::lbrf
