// Transport of one history through the site (see the header).
//
// Collisions: photoelectric absorption by survival biasing (the weight is
// multiplied by 1 - sigma_pe/sigma_t), then coherent scattering, incoherent
// scattering or pair production in proportion to their cross sections in the
// medium of the collision. Pair production emits two 0.511 MeV photons back
// to back in an isotropic direction; the Compton recoil and pair electrons
// emit what the secondary-electron model gives. Flights run medium by medium
// along the ray (each medium's attenuation between the site's crossings) and
// stop at every importance-shell sphere, where the photon splits in two
// (moving out) or plays roulette for double weight (moving in): the flight
// then restarts from that point, which the exponential law allows. A photon
// that enters a black wall ends there.
#include "montecarlo/site_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "transport/bremsstrahlung.h"
#include "transport/direction.h"
#include "transport/ring_detectors.h"
#include "transport/ring_point.h"

namespace talmero::montecarlo {
namespace {

using lbrf::kElectronMass;
using lbrf::kPi;
using lbrf::Norm;
using lbrf::Normalize;
using lbrf::RandomState;
using lbrf::RotateDirection;
using lbrf::UniformRandom;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNudge = 1e-7;  // cm past a surface, so that the next medium is looked up

struct Photon {
  double p[3];
  double u[3];
  double E;
  double w;
  int shell;
  Origin origin;
  int scatterings;
  bool collided;          // not the source photon before its first collision
  bool windowed = false;  // its weight has been set by the weight window
};

// Length of the segment from p along u over `length` inside the spherical
// shell inner <= |x| < outer about the origin.
double ChordInShell(const double* p, const double* u, double length, double inner, double outer) {
  auto inside = [&](double R) {
    const double b = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
    const double c = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - R * R;
    const double disc = b * b - c;
    if (disc <= 0) {
      return 0.0;
    }
    const double s = std::sqrt(disc);
    const double t0 = std::max(0.0, -b - s);
    const double t1 = std::min(length, -b + s);
    return t1 > t0 ? t1 - t0 : 0.0;
  };
  return inside(outer) - inside(inner);
}

void DirectionFromCosine(double mu, RandomState& r, double* u) {
  const double phi = 2.0 * kPi * UniformRandom(r);
  const double s = std::sqrt(std::max(0.0, 1.0 - mu * mu));
  u[0] = s * std::cos(phi);
  u[1] = s * std::sin(phi);
  u[2] = mu;
}

// Distance along the ray to the sphere where the importance shell changes
// (infinite when it does not within the shells in use).
double DistanceToShellChange(const HistorySetup& s, const Photon& ph, int& newShell) {
  newShell = ph.shell;
  if (s.shellWidth <= 0) {
    return kInf;
  }
  const double b = ph.p[0] * ph.u[0] + ph.p[1] * ph.u[1] + ph.p[2] * ph.u[2];
  const double p2 = ph.p[0] * ph.p[0] + ph.p[1] * ph.p[1] + ph.p[2] * ph.p[2];
  double best = kInf;
  if (ph.shell > 0) {
    const double R = ph.shell * s.shellWidth;
    const double disc = b * b - (p2 - R * R);
    if (b < 0 && disc >= 0) {
      const double t = -b - std::sqrt(disc);
      if (t > 0) {
        best = t;
        newShell = ph.shell - 1;
      }
    }
  }
  if (ph.shell < s.maxShell && best == kInf) {
    const double R = (ph.shell + 1) * s.shellWidth;
    const double disc = b * b - (p2 - R * R);
    if (disc >= 0) {
      const double t = -b + std::sqrt(disc);
      if (t > 0) {
        best = t;
        newShell = ph.shell + 1;
      }
    }
  }
  return best;
}

int MediumIndex(Medium m) {
  return static_cast<int>(m);
}

Origin OriginOf(Medium m, Origin current) {
  switch (m) {
  case Medium::kWall:
    return Origin::kThroughWall;
  case Medium::kGround:
    return Origin::kOffGround;
  case Medium::kShield:
    return Origin::kThroughShield;
  default:
    return current;
  }
}

// The path from a scoring point to a detector: the length in each medium,
// whether it is blocked by a black wall, and the origin it gives the score.
struct Path {
  double length[kMediumCount] = {0, 0, 0, 0};
  bool blocked = false;
  Origin origin = Origin::kOverRim;
};

class Tracker {
public:
  Tracker(const HistorySetup& s, std::vector<double>& scores)
      : s_(s), t_(*s.tables), air_(s.tables->physics.air), scores_(scores) {}

  void Run(RandomState& r);

private:
  double Attenuation(int m, lbrf::EnergyNode n) const {
    const lbrf::MaterialData& d = t_.media[static_cast<std::size_t>(m)];
    return d.density * air_.At(d.total, n);
  }
  double OpticalDepth(const Path& path, double E) const {
    const lbrf::EnergyNode n = air_.Locate(E);
    double tau = 0;
    for (int m = 0; m < kMediumCount; ++m) {
      if (path.length[m] > 0) {
        tau += path.length[m] * Attenuation(m, n);
      }
    }
    return tau;
  }
  void TracePath(const double* q, const double* v, double L, Origin origin, Path& path);
  template <typename Kernel>
  void ScoreAtDetectors(const double* q, double E, Origin origin, int medium, RandomState& r,
                        Kernel kernel);
  void ScoreCollision(const Photon& ph, int medium, RandomState& r);
  void EmitElectron(const Photon& ph, int medium, double T, const double* direction, double count,
                    RandomState& r);
  void SampleSource(RandomState& r);
  bool ApplyWindow(Photon& ph, RandomState& r);
  bool Fly(Photon& ph, RandomState& r, int& medium);

  const HistorySetup& s_;
  const MonteCarloTables& t_;
  const lbrf::AirData& air_;
  std::vector<double>& scores_;
  std::vector<Photon> queue_;
  std::vector<double> crossings_;
  std::vector<lbrf::ElectronEmission> emissions_;
  double sourceWeight_ = 1;  // the source photon's weight: the scale of the weight roulette
};

void Tracker::TracePath(const double* q, const double* v, double L, Origin origin, Path& path) {
  path = Path{};
  path.origin = origin;
  const double u[3] = {v[0] / L, v[1] / L, v[2] / L};
  s_.site->Crossings(q, u, L, crossings_);
  crossings_.push_back(L);
  double t0 = 0;
  bool wall = false, shield = false, ground = false;
  for (double t1 : crossings_) {
    if (t1 <= t0) {
      continue;
    }
    const double mid = 0.5 * (t0 + t1);
    const double p[3] = {q[0] + mid * u[0], q[1] + mid * u[1], q[2] + mid * u[2]};
    const Medium m = s_.site->MediumAt(p);
    if (m == Medium::kBlack) {
      path.blocked = true;
      return;
    }
    path.length[MediumIndex(m)] += t1 - t0;
    wall = wall || m == Medium::kWall;
    shield = shield || m == Medium::kShield;
    ground = ground || m == Medium::kGround;
    t0 = t1;
  }
  if (wall) {
    path.origin = Origin::kThroughWall;
  } else if (ground) {
    path.origin = Origin::kOffGround;
  } else if (shield) {
    path.origin = Origin::kThroughShield;
  }
}

// Calls kernel(mu-vector v, L, path) -> score per unit 1/L^2 for every row's
// detector within reach of q, and adds score * g to the row's tally: g stands
// for 1/L^2 (the ring mean near the silo's ring, the mean over the averaging
// ball inside it).
template <typename Kernel>
void Tracker::ScoreAtDetectors(const double* q, double E, Origin origin, int medium, RandomState& r,
                               Kernel kernel) {
  const lbrf::EnergyNode n = air_.Locate(E);
  // subtle: the averaging volume stands for an even collision density across
  // it, so it stays within a tenth of a mean free path of the medium the
  // score comes from (a few mm in the ground, where collisions are dense).
  const double cap = s_.options->averagingMeanFreePaths / Attenuation(medium, n);
  const double cap2 = cap * cap;
  const double leastAttenuation = t_.physics.density * air_.At(air_.minTotalBelow, n);
  const double reach = s_.options->maxOpticalDistance / leastAttenuation;
  const std::size_t rows = s_.detectorX.size();
  Path path;
  if (s_.site->axiallySymmetric) {
    const lbrf::RingQuery query = lbrf::MakeRingQuery(q, r);
    for (std::size_t k = 0; k < rows; ++k) {
      const double d2 = lbrf::RingDistance2(query, s_.detectorX[k], s_.detectorZ[k]);
      if (d2 > reach * reach) {
        continue;
      }
      const lbrf::RingPoint point = lbrf::ScoredRingPoint(query, s_.detectorX[k], s_.detectorZ[k],
                                                          d2, std::min(s_.averaging2[k], cap2), r);
      const double L = std::sqrt(point.L2);
      if (L > reach || L <= 0) {
        continue;
      }
      const double from[3] = {q[0] + point.shift[0], q[1] + point.shift[1], q[2] + point.shift[2]};
      TracePath(from, point.v, L, origin, path);
      if (path.blocked) {
        continue;
      }
      scores_[k * kOriginCount + static_cast<std::size_t>(path.origin)] +=
          kernel(point.v, L, path) * point.g;
    }
    return;
  }
  for (std::size_t k = 0; k < rows; ++k) {
    const double v[3] = {s_.detectorX[k] - q[0], s_.detectorY[k] - q[1], s_.detectorZ[k] - q[2]};
    const double L2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double L = std::sqrt(L2);
    if (L > reach || L <= 0) {
      continue;
    }
    TracePath(q, v, L, origin, path);
    if (path.blocked) {
      continue;
    }
    const double a2 = std::min(s_.averaging2[k], cap2);
    const double g = L2 >= a2 ? 1.0 / L2 : 3.0 / a2;
    scores_[k * kOriginCount + static_cast<std::size_t>(path.origin)] += kernel(v, L, path) * g;
  }
}

// Next-event estimate of coherent and incoherent scattering at a collision
// in `medium`, with the weight before the collision.
void Tracker::ScoreCollision(const Photon& ph, int medium, RandomState& r) {
  const lbrf::MaterialData& m = t_.media[static_cast<std::size_t>(medium)];
  const lbrf::ScatteringData& sc = m.scattering;
  const lbrf::EnergyNode n = air_.Locate(ph.E);
  const double total = air_.At(m.total, n);
  const double coherentWeight =
      ph.w * air_.At(m.coherent, n) / total / air_.At(sc.coherentNorm, n) / (2.0 * kPi);
  const double incoherentWeight =
      ph.w * air_.At(m.incoherent, n) / total / air_.At(sc.incoherentNorm, n) / (2.0 * kPi);
  const double dose = air_.At(air_.doseFactor, n);
  const double alpha = ph.E / kElectronMass;
  const double kx = 1e3 * ph.E / lbrf::kHcKevAngstrom;
  ScoreAtDetectors(
      ph.p, ph.E, ph.origin, medium, r, [&](const double* v, double L, const Path& path) {
        const double mu =
            std::clamp((ph.u[0] * v[0] + ph.u[1] * v[1] + ph.u[2] * v[2]) / L, -1.0, 1.0);
        const double x = kx * std::sqrt(0.5 * (1.0 - mu));
        double sum = 0;
        const double F2 = sc.F2(x);
        if (F2 > 0) {
          sum += coherentWeight * (1.0 + mu * mu) * F2 * std::exp(-OpticalDepth(path, ph.E)) * dose;
        }
        const double k = lbrf::ComptonEnergyRatio(alpha, mu);
        const double Ep = ph.E * k;
        if (Ep >= s_.options->cutoffEnergy) {
          sum += incoherentWeight * lbrf::KleinNishinaShape(alpha, mu) * sc.S(x) *
                 std::exp(-OpticalDepth(path, Ep)) * air_.At(air_.doseFactor, air_.Locate(Ep));
        }
        return sum;
      });
}

// The emissions of `count` electrons of kinetic energy T set in motion at the
// photon's collision along `direction`: scored at the detectors, then queued.
void Tracker::EmitElectron(const Photon& ph, int medium, double T, const double* direction,
                           double count, RandomState& r) {
  if (T < lbrf::kBremsstrahlungMinElectronEnergy) {
    return;
  }
  lbrf::SecondaryElectron electron;
  electron.T = T;
  for (int c = 0; c < 3; ++c) {
    electron.direction[c] = direction[c];
  }
  electron.material = &t_.media[static_cast<std::size_t>(medium)];
  emissions_.clear();
  t_.electrons->Emit(electron, r, emissions_);
  for (const lbrf::ElectronEmission& e : emissions_) {
    if (e.energy < s_.options->cutoffEnergy) {
      continue;
    }
    const double w = ph.w * count * e.number;
    const double q[3] = {ph.p[0] + e.offset[0], ph.p[1] + e.offset[1], ph.p[2] + e.offset[2]};
    const double dose = air_.At(air_.doseFactor, air_.Locate(e.energy));
    const Medium at = s_.site->MediumAt(q);
    if (at == Medium::kBlack) {
      continue;
    }
    ScoreAtDetectors(q, e.energy, ph.origin, MediumIndex(at), r,
                     [&](const double* v, double L, const Path& path) {
                       const double mu = std::clamp(
                           (e.axis[0] * v[0] + e.axis[1] * v[1] + e.axis[2] * v[2]) / L, -1.0, 1.0);
                       return w * lbrf::BremsstrahlungAngularDensity(e.b, mu) / (2.0 * kPi) *
                              std::exp(-OpticalDepth(path, e.energy)) * dose;
                     });
    Photon b{{q[0], q[1], q[2]},
             {e.axis[0], e.axis[1], e.axis[2]},
             e.energy,
             w,
             ph.shell,
             ph.origin,
             0,
             true};
    RotateDirection(b.u, lbrf::SampleBremsstrahlungCosine(e.b, r), r);
    queue_.push_back(b);
  }
}

// The source photon: its group drawn by frequency (weight the total
// frequency), its direction uniform in the bound of the escape set (cone or
// upper hemisphere) with the weight of that set's solid angle over 4 pi, and,
// where the site transports them, half of the histories uniform in the other
// directions with their own weight.
void Tracker::SampleSource(RandomState& r) {
  const double pick = UniformRandom(r) * s_.totalFrequency;
  std::size_t g = 0;
  while (g + 1 < s_.energies.size() && s_.groupCumulative[g] <= pick) {
    ++g;
  }
  const double c = s_.sourceCosine;
  const double boundShare = 0.5 * (1.0 - c);  // solid angle of mu >= c over 4 pi
  Photon ph{{0, 0, 0}, {0, 0, 1}, s_.energies[g], s_.totalFrequency, 0, Origin::kOverRim, 0, false};
  double mu = 0;
  if (!s_.emitEverywhere || UniformRandom(r) < 0.5) {
    mu = c + (1.0 - c) * UniformRandom(r);
    ph.w *= s_.emitEverywhere ? 2.0 * boundShare : boundShare;
  } else {
    mu = -1.0 + (c + 1.0) * UniformRandom(r);
    ph.w *= 2.0 * (1.0 - boundShare);
  }
  DirectionFromCosine(mu, r, ph.u);
  sourceWeight_ = ph.w;
  if (s_.options->escapeDirectionsOnly && !s_.site->ThroughOpening(ph.u)) {
    return;  // a direction the structure left out of the site would stop
  }
  queue_.push_back(ph);
}

// The weight window at the photon's state: above the window it splits into
// n = min(splitCap, weight / target) photons of equal weight (the copies
// queued), below it plays roulette for the target weight; false when it
// ends by roulette.
bool Tracker::ApplyWindow(Photon& ph, RandomState& r) {
  ph.windowed = true;
  if (s_.importance == nullptr) {
    return true;
  }
  const double target = s_.windowConstant / s_.importance->At(ph.p, ph.u, ph.E);
  const double ratio = s_.options->windowRatio;
  if (ph.w > ratio * target) {
    const double n = std::min(static_cast<double>(s_.options->splitCap), std::floor(ph.w / target));
    if (n >= 2) {
      ph.w /= n;
      for (int k = 1; k < static_cast<int>(n); ++k) {
        queue_.push_back(ph);
      }
    }
  } else if (ph.w < target / ratio) {
    if (UniformRandom(r) * target >= ph.w) {
      return false;
    }
    ph.w = target;
  }
  return true;
}

// Moves the photon to its next collision; false when it ends on the way (a
// black wall, too far out, roulette at a shell or in the weight window).
// `medium` is the medium of the collision. With the weight window the flight
// stops every windowMeanFreePaths mean free paths for the window; the
// optical depth left to the collision stays valid (the exponential law has no
// memory), and split copies start flights of their own.
bool Tracker::Fly(Photon& ph, RandomState& r, int& medium) {
  const double reachOut =
      s_.farthest + s_.options->maxOpticalDistance /
                        (t_.physics.density * air_.At(air_.minTotalBelow, air_.Locate(ph.E)));
  double tau = -std::log(UniformRandom(r));
  const double checkDepth = s_.importance != nullptr ? s_.options->windowMeanFreePaths : kInf;
  double tauCheck = checkDepth;
  for (;;) {
    const double probe[3] = {ph.p[0] + kNudge * ph.u[0], ph.p[1] + kNudge * ph.u[1],
                             ph.p[2] + kNudge * ph.u[2]};
    const Medium m = s_.site->MediumAt(probe);
    if (m == Medium::kBlack) {
      return false;
    }
    ph.origin = OriginOf(m, ph.origin);
    const int mi = MediumIndex(m);
    const double mu = Attenuation(mi, air_.Locate(ph.E));
    s_.site->Crossings(ph.p, ph.u, kInf, crossings_);
    double boundary = kInf;
    for (double t : crossings_) {
      if (t > kNudge) {
        boundary = t;
        break;
      }
    }
    int newShell = ph.shell;
    const double shellStep = s_.options->splitting ? DistanceToShellChange(s_, ph, newShell) : kInf;
    const double checkStep = tauCheck / mu;
    const double step = std::min({boundary, shellStep, checkStep});
    const double collision = tau / mu;
    if (s_.trackOuter > 0 && ph.collided) {
      const double chord =
          ChordInShell(ph.p, ph.u, std::min(collision, step), s_.trackInner, s_.trackOuter);
      if (chord > 0) {
        scores_.back() += ph.w * chord * air_.At(air_.doseFactor, air_.Locate(ph.E));
      }
    }
    if (collision < step) {
      for (int c = 0; c < 3; ++c) {
        ph.p[c] += collision * ph.u[c];
      }
      medium = mi;
      return Norm(ph.p) <= reachOut;
    }
    if (!std::isfinite(step)) {
      return false;  // leaves without another collision
    }
    tau -= step * mu;
    tauCheck -= step * mu;
    for (int c = 0; c < 3; ++c) {
      ph.p[c] += step * ph.u[c];
    }
    if (Norm(ph.p) > reachOut) {
      return false;
    }
    if (checkStep <= std::min(boundary, shellStep)) {
      tauCheck = checkDepth;
      if (!ApplyWindow(ph, r)) {
        return false;
      }
      continue;
    }
    if (shellStep <= boundary) {
      // Importance doubles per shell outward: split in two moving out, play
      // roulette for double weight moving in. The flight restarts here.
      if (newShell > ph.shell) {
        ph.w *= 0.5;
        ph.shell = newShell;
        Photon copy = ph;
        for (int c = 0; c < 3; ++c) {
          copy.p[c] += kNudge * copy.u[c];
        }
        queue_.push_back(copy);
      } else {
        if (UniformRandom(r) >= 0.5) {
          return false;
        }
        ph.w *= 2.0;
        ph.shell = newShell;
      }
      for (int c = 0; c < 3; ++c) {
        ph.p[c] += kNudge * ph.u[c];
      }
      tau = -std::log(UniformRandom(r));
    }
  }
}

void Tracker::Run(RandomState& r) {
  SampleSource(r);
  const MonteCarloOptions& o = *s_.options;
  while (!queue_.empty()) {
    Photon ph = queue_.back();
    queue_.pop_back();
    if (!ph.windowed && !ApplyWindow(ph, r)) {
      continue;
    }
    for (;;) {
      int medium = 0;
      if (!Fly(ph, r, medium)) {
        break;
      }
      const lbrf::MaterialData& m = t_.media[static_cast<std::size_t>(medium)];
      ph.origin = OriginOf(static_cast<Medium>(medium), ph.origin);
      ScoreCollision(ph, medium, r);
      ph.collided = true;
      if (o.maxScatterings > 0 && ph.scatterings + 1 >= o.maxScatterings) {
        break;  // the last scattering's next-event estimate is scored
      }
      const lbrf::EnergyNode n = air_.Locate(ph.E);
      const double total = air_.At(m.total, n);
      const double coherent = air_.At(m.coherent, n);
      const double incoherent = air_.At(m.incoherent, n);
      const double pair = air_.At(m.pair, n);
      ph.w *= 1.0 - air_.At(m.photoelectric, n) / total;
      const double pick = UniformRandom(r) * (coherent + incoherent + pair);
      if (pick < coherent) {
        RotateDirection(ph.u, lbrf::SampleCoherentCosine(m.scattering, ph.E, r), r);
        ++ph.scatterings;
      } else if (pick < coherent + incoherent) {
        const double mu = lbrf::SampleIncoherentCosine(m.scattering, ph.E, r);
        const double before[3] = {ph.u[0], ph.u[1], ph.u[2]};
        RotateDirection(ph.u, mu, r);
        const double Ep = ph.E * lbrf::ComptonEnergyRatio(ph.E / kElectronMass, mu);
        double electron[3];
        for (int c = 0; c < 3; ++c) {
          electron[c] = ph.E * before[c] - Ep * ph.u[c];
        }
        if (Norm(electron) > 0) {
          Normalize(electron);
          EmitElectron(ph, medium, ph.E - Ep, electron, 1.0, r);
        }
        ph.E = Ep;
        ++ph.scatterings;
      } else {
        if (o.maxScatterings > 0) {
          break;  // only scatterings are followed
        }
        EmitElectron(ph, medium, 0.5 * (ph.E - 2.0 * kElectronMass), ph.u, 2.0, r);
        Photon a{{ph.p[0], ph.p[1], ph.p[2]},
                 {0, 0, 1},
                 kElectronMass,
                 ph.w,
                 ph.shell,
                 ph.origin,
                 0,
                 true};
        DirectionFromCosine(2.0 * UniformRandom(r) - 1.0, r, a.u);
        const double w2 = 2.0 * ph.w;
        const double dose = air_.At(air_.doseFactor, air_.Locate(kElectronMass));
        ScoreAtDetectors(ph.p, kElectronMass, ph.origin, medium, r,
                         [&](const double*, double, const Path& path) {
                           return w2 * 0.5 / (2.0 * kPi) *
                                  std::exp(-OpticalDepth(path, kElectronMass)) * dose;
                         });
        Photon b = a;
        for (int c = 0; c < 3; ++c) {
          b.u[c] = -a.u[c];
        }
        queue_.push_back(a);
        queue_.push_back(b);
        break;
      }
      if (ph.E < o.cutoffEnergy) {
        break;
      }
      if (s_.importance != nullptr) {
        if (!ApplyWindow(ph, r)) {
          break;
        }
        continue;
      }
      // Weight roulette relative to the importance of the photon's shell.
      const double importance = std::ldexp(1.0, ph.shell);
      if (ph.w * importance < 0.01 * sourceWeight_) {
        const double survival = 0.05 * sourceWeight_;
        if (UniformRandom(r) * survival >= ph.w * importance) {
          break;
        }
        ph.w = survival / importance;
      }
    }
  }
}

}  // namespace

void RunSiteHistory(const HistorySetup& setup, RandomState& r, std::vector<double>& scores) {
  Tracker tracker(setup, scores);
  tracker.Run(r);
}

}  // namespace talmero::montecarlo
