// Legendre moments of the adjoint transfer (see the header). Every angular
// integral runs over the scattering angle theta with composite Gauss panels,
// split where the scattered energy crosses a node (so each interpolation
// piece is smooth) and graded towards theta = 0, where the forward peaks of
// coherent scattering and of Klein-Nishina at high energy lie.
#include "transfer_kernel.h"

#include <algorithm>
#include <cmath>

#include "legendre.h"
#include "parallel_for.h"
#include "transport/bremsstrahlung.h"
#include "transport/electron_track.h"

namespace talmero::lbrf::adjoint {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPanelWidth = 0.02;  // rad: widest panel, ample for P_63

// Bremsstrahlung of an electron of kinetic energy T on the energy nodes and
// in Legendre moments of its angular density, tabulated in ln T.
struct BremsstrahlungTable {
  double lnTmin = 0, dlnT = 0;
  int count = 0;
  std::vector<std::vector<double>> photons;  // [T][node]: Y integral 2 (1 - k/T) / k w_node(k) dk
  std::vector<std::vector<double>> angular;  // [T][l]: moments of the angular density
  // Condensed-history tracks: [T][node * (L + 1) + l], the photons per electron
  // on each node times the Legendre moments of their direction (empty: the
  // product of `photons` and `angular`).
  std::vector<std::vector<double>> joint;
  double jointUpTo = 0;  // MeV: electrons above take `photons` and `angular`

  // Linear interpolation in ln T: lower table row and fraction.
  void Locate(double T, int& row, double& f) const {
    const double u = (std::log(T) - lnTmin) / dlnT;
    row = std::clamp(static_cast<int>(u), 0, count - 2);
    f = std::clamp(u - row, 0.0, 1.0);
  }
};

// Legendre moments to order L of the emission density (1 - b^2) / (2 (1 -
// b mu)^2) about the electron's direction, on graded panels in the angle
// (the density's width about sqrt(2 (1 - b))).
std::vector<double> EmissionDensityMoments(double b, int L) {
  const double width = std::sqrt(2.0 * std::max(1.0 - b, 1e-12));
  const Quadrature q = GradedGauss(0.0, kPi, 0.02 * width, kPanelWidth);
  std::vector<double> p(static_cast<std::size_t>(L + 1));
  std::vector<double> moments(static_cast<std::size_t>(L + 1), 0.0);
  for (std::size_t n = 0; n < q.x.size(); ++n) {
    const double mu = std::cos(q.x[n]);
    const double d = BremsstrahlungAngularDensity(b, mu) * std::sin(q.x[n]) * q.w[n];
    LegendreValues(mu, L, p.data());
    for (int l = 0; l <= L; ++l) {
      moments[static_cast<std::size_t>(l)] += d * p[static_cast<std::size_t>(l)];
    }
  }
  return moments;
}

BremsstrahlungTable BuildBremsstrahlungTable(const PhysicsTables& t, const EnergyGrid& grid,
                                             int L) {
  BremsstrahlungTable table;
  const double Tmin = kBremsstrahlungMinElectronEnergy;
  const double Tmax = std::max(grid.energy.back(), 2.0 * Tmin);
  table.count = 301;
  table.lnTmin = std::log(Tmin);
  table.dlnT = std::log(Tmax / Tmin) / (table.count - 1);
  const int G = grid.Count();
  const double kmin = kBremsstrahlungMinPhotonEnergy;
  for (int r = 0; r < table.count; ++r) {
    const double T = std::exp(table.lnTmin + r * table.dlnT);
    std::vector<double> photons(static_cast<std::size_t>(G), 0.0);
    const double Y = t.air.RadiationYield(T);
    // Number spectrum in ln k: 2 Y (1 - k/T) d(ln k), split at the nodes.
    std::vector<double> edges = {std::log(kmin)};
    for (int j = 0; j < G; ++j) {
      if (grid.energy[static_cast<std::size_t>(j)] > kmin &&
          grid.energy[static_cast<std::size_t>(j)] < T) {
        edges.push_back(grid.lnE[static_cast<std::size_t>(j)]);
      }
    }
    edges.push_back(std::log(T));
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
      const Quadrature q = GradedGauss(edges[e], edges[e + 1], 0.01, 0.01);
      for (std::size_t n = 0; n < q.x.size(); ++n) {
        const double k = std::exp(q.x[n]);
        const Stencil s = InterpolationStencil(grid, k, G - 1);
        const double density = 2.0 * Y * (1.0 - k / T) * q.w[n];
        for (int c = 0; c < s.count; ++c) {
          photons[static_cast<std::size_t>(s.first + c)] += density * s.weight[c];
        }
      }
    }
    table.photons.push_back(photons);
    // Angular density (1 - b^2) / (2 (1 - b mu)^2), width about sqrt(2 (1 - b)).
    const double b = BremsstrahlungAngularParameter(t.air, T);
    table.angular.push_back(EmissionDensityMoments(b, L));
  }
  return table;
}

// Legendre moments of the emission density (1 - b^2) / (2 (1 - b mu)^2) with
// b = beta(T), on a ln T grid from the track cut.
struct EmissionMoments {
  double lnT0 = 0, dlnT = 0;
  std::vector<std::vector<double>> a;  // [T][l]

  const std::vector<double>& Nearest(double T) const {
    const double u = (std::log(T) - lnT0) / dlnT;
    const int r = std::clamp(static_cast<int>(std::lround(u)), 0, static_cast<int>(a.size()) - 1);
    return a[static_cast<std::size_t>(r)];
  }
};

EmissionMoments BuildEmissionMoments(double Tmax, int L) {
  EmissionMoments m;
  m.lnT0 = std::log(kElectronTrackCut);
  m.dlnT = std::log(10.0) / 400.0;
  const int count = static_cast<int>(std::ceil((std::log(Tmax) - m.lnT0) / m.dlnT)) + 2;
  for (int r = 0; r < count; ++r) {
    const double b = ElectronBeta(std::exp(m.lnT0 + r * m.dlnT));
    m.a.push_back(EmissionDensityMoments(b, L));
  }
  return m;
}

// The joint moments of the table's electron energies from condensed-history
// tracks (see KernelOptions): each row from its own random stream, so the
// table does not depend on the thread count.
void AddTrackEmission(const KernelOptions& o, const EnergyGrid& grid, int L,
                      BremsstrahlungTable& table) {
  const int G = grid.Count();
  const std::size_t L1 = static_cast<std::size_t>(L + 1);
  const EmissionMoments intrinsic =
      BuildEmissionMoments(std::exp(table.lnTmin + (table.count - 1) * table.dlnT) * 1.01, L);
  table.joint.assign(static_cast<std::size_t>(table.count), {});
  table.jointUpTo = o.tracksUpTo;
  ParallelFor(static_cast<std::size_t>(table.count), o.threads, [&](std::size_t r) {
    const double T = std::exp(table.lnTmin + static_cast<double>(r) * table.dlnT);
    // A row is needed where it or the row below is within the tracks' range.
    if (r > 0 && std::exp(table.lnTmin + static_cast<double>(r - 1) * table.dlnT) > o.tracksUpTo) {
      return;
    }
    table.joint[r].assign(static_cast<std::size_t>(G) * L1, 0.0);
    RandomState random = SeedRandomState(o.seed, r);
    std::vector<double> p(L1);
    std::vector<double>& row = table.joint[r];
    const double u0[3] = {0, 0, 1};
    const double scale = 1.0 / (static_cast<double>(o.tracks) * o.emissions);
    ElectronTrack track;
    for (int n = 0; n < o.tracks; ++n) {
      FollowElectronTrack(*o.electronTracks, 0.0012, T, u0, random, track);
      for (int m = 0; m < o.emissions; ++m) {
        TrackEmission b;
        if (!SampleTrackEmission(track, random, b)) {
          break;
        }
        const std::vector<double>& a = intrinsic.Nearest(b.T);
        LegendreValues(std::clamp(b.axis[2], -1.0, 1.0), L, p.data());
        const Stencil s = InterpolationStencil(grid, b.energy, G - 1);
        for (int c = 0; c < s.count; ++c) {
          const double w = b.weight * scale * s.weight[c];
          double* out = &row[static_cast<std::size_t>(s.first + c) * L1];
          for (std::size_t l = 0; l < L1; ++l) {
            out[l] += w * p[l] * a[l];
          }
        }
      }
    }
  });
}

// Adds `weight` times the moments of the electron's bremsstrahlung (kinetic
// energy T, at angle cos(thetaE) to the photon) to the row.
void AddBremsstrahlung(const BremsstrahlungTable& b, double T, double cosElectron, double weight,
                       int L, const double* pElectron, KernelRow& row, int G) {
  int r = 0;
  double f = 0;
  b.Locate(T, r, f);
  const auto& lo = b.photons[static_cast<std::size_t>(r)];
  const auto& hi = b.photons[static_cast<std::size_t>(r + 1)];
  const auto& alo = b.angular[static_cast<std::size_t>(r)];
  const auto& ahi = b.angular[static_cast<std::size_t>(r + 1)];
  (void)cosElectron;
  if (!b.joint.empty() && T <= b.jointUpTo) {
    const std::size_t L1 = static_cast<std::size_t>(L + 1);
    const auto& jlo = b.joint[static_cast<std::size_t>(r)];
    const auto& jhi = b.joint[static_cast<std::size_t>(r + 1)];
    for (int j = row.lowest; j < G; ++j) {
      double* m = &row.m[static_cast<std::size_t>((j - row.lowest) * (L + 1))];
      const std::size_t at = static_cast<std::size_t>(j) * L1;
      for (std::size_t l = 0; l < L1; ++l) {
        m[l] += weight * (jlo[at + l] + f * (jhi[at + l] - jlo[at + l])) * pElectron[l];
      }
    }
    return;
  }
  for (int j = row.lowest; j < G; ++j) {
    const double n = lo[static_cast<std::size_t>(j)] +
                     f * (hi[static_cast<std::size_t>(j)] - lo[static_cast<std::size_t>(j)]);
    if (n == 0.0) {
      continue;
    }
    double* m = &row.m[static_cast<std::size_t>((j - row.lowest) * (L + 1))];
    for (int l = 0; l <= L; ++l) {
      const double a = alo[static_cast<std::size_t>(l)] +
                       f * (ahi[static_cast<std::size_t>(l)] - alo[static_cast<std::size_t>(l)]);
      m[l] += weight * n * a * pElectron[l];
    }
  }
}

}  // namespace

Attenuation AttenuationAt(const PhysicsTables& t, double E) {
  const AirData& air = t.air;
  const EnergyNode n = air.Locate(E);
  const double rho = t.density;
  return Attenuation{rho * air.At(air.total, n), rho * air.At(air.coherent, n),
                     rho * air.At(air.incoherent, n), rho * air.At(air.pair, n)};
}

std::vector<ScatteringPoint> CoherentScatteringPoints(const PhysicsTables& t,
                                                      const EnergyGrid& grid, int i) {
  const double E = grid.energy[static_cast<std::size_t>(i)];
  const Attenuation mu = AttenuationAt(t, E);
  const ScatteringData& sc = t.scattering;
  const double norm = t.air.At(sc.coherentNorm, t.air.Locate(E));
  const double width = kHcKevAngstrom / (1e3 * E);
  const Quadrature q = GradedGauss(0.0, kPi, std::min(0.01 * width, 0.01), kPanelWidth);
  std::vector<ScatteringPoint> points;
  for (std::size_t n = 0; n < q.x.size(); ++n) {
    const double c = std::cos(q.x[n]);
    points.push_back(
        {c, E, mu.coherent * CoherentDensity(sc, E, c, norm) * std::sin(q.x[n]) * q.w[n]});
  }
  return points;
}

std::vector<ScatteringPoint> IncoherentScatteringPoints(const PhysicsTables& t,
                                                        const EnergyGrid& grid, int i) {
  const double E = grid.energy[static_cast<std::size_t>(i)];
  const Attenuation mu = AttenuationAt(t, E);
  const ScatteringData& sc = t.scattering;
  const double alpha = E / kElectronMass;
  const double norm = t.air.At(sc.incoherentNorm, t.air.Locate(E));
  // Angles where the scattered energy crosses a node, and the cut-off.
  std::vector<double> edges = {0.0};
  for (int j = i - 1; j >= 0; --j) {
    const double Ej = grid.energy[static_cast<std::size_t>(j)];
    const double c = 1.0 - (E / Ej - 1.0) / alpha;
    if (c <= -1.0) {
      break;
    }
    edges.push_back(std::acos(c));
  }
  const bool cutBelow = E / (1.0 + 2.0 * alpha) < grid.energy.front();
  if (!cutBelow) {
    edges.push_back(kPi);
  }
  std::vector<ScatteringPoint> points;
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const double a = edges[e];
    const double b = edges[e + 1];
    const double first = e == 0 ? std::min(1e-3 / (1.0 + alpha), b - a) : b - a;
    const Quadrature q = GradedGauss(a, b, first, kPanelWidth);
    for (std::size_t n = 0; n < q.x.size(); ++n) {
      const double c = std::cos(q.x[n]);
      const double weight =
          mu.incoherent * IncoherentDensity(sc, E, c, norm) * std::sin(q.x[n]) * q.w[n];
      points.push_back({c, E * ComptonEnergyRatio(alpha, c), weight});
    }
  }
  return points;
}

TransferKernel BuildTransferKernel(const PhysicsTables& t, const EnergyGrid& grid,
                                   const KernelOptions& o) {
  const int L = o.order;
  const int G = grid.Count();
  TransferKernel kernel;
  kernel.order = L;
  kernel.bremsstrahlung = o.bremsstrahlung;
  BremsstrahlungTable brems = BuildBremsstrahlungTable(t, grid, L);
  if (o.bremsstrahlung && o.electronTracks != nullptr) {
    AddTrackEmission(o, grid, L, brems);
  }
  const int annihilationNode = grid.NodeOf(kElectronMass);
  const double kmin = kBremsstrahlungMinPhotonEnergy;
  int lowestBrems = 0;
  while (lowestBrems + 1 < G && grid.energy[static_cast<std::size_t>(lowestBrems + 1)] <= kmin) {
    ++lowestBrems;
  }
  lowestBrems = std::max(0, lowestBrems - 1);  // the quadratic stencil reaches one node lower
  std::vector<double> p(static_cast<std::size_t>(L + 1)), pe(static_cast<std::size_t>(L + 1));
  const std::vector<double> forward(static_cast<std::size_t>(L + 1), 1.0);
  for (int i = 0; i < G; ++i) {
    const double E = grid.energy[static_cast<std::size_t>(i)];
    const Attenuation mu = AttenuationAt(t, E);
    const double alpha = E / kElectronMass;
    const double lowestScattered = std::max(E / (1.0 + 2.0 * alpha), grid.energy.front());
    int lowest = std::max(0, InterpolationStencil(grid, lowestScattered, i).first);
    const bool pairOn = mu.pair > 0 && E > 2.0 * kElectronMass;
    if (pairOn && annihilationNode >= 0) {
      lowest = std::min(lowest, annihilationNode);
    }
    const bool bremsPossible =
        o.bremsstrahlung && E - lowestScattered >= kBremsstrahlungMinElectronEnergy;
    if (bremsPossible || (o.bremsstrahlung && pairOn &&
                          0.5 * (E - 2.0 * kElectronMass) >= kBremsstrahlungMinElectronEnergy)) {
      lowest = std::min(lowest, lowestBrems);
    }
    KernelRow all, secondary;
    all.lowest = secondary.lowest = lowest;
    all.m.assign(static_cast<std::size_t>((i - lowest + 1) * (L + 1)), 0.0);
    secondary.m = all.m;
    auto add = [&](KernelRow& row, int j, double weight, const double* moments) {
      double* m = &row.m[static_cast<std::size_t>((j - row.lowest) * (L + 1))];
      for (int l = 0; l <= L; ++l) {
        m[l] += weight * moments[l];
      }
    };
    // Coherent scattering: the energy is kept; F^2 confines it to theta of
    // about hc / (E x 1 Angstrom).
    for (const ScatteringPoint& point : CoherentScatteringPoints(t, grid, i)) {
      LegendreValues(point.c, L, p.data());
      add(all, i, point.weight, p.data());
    }
    // Incoherent scattering, with the bremsstrahlung of the recoil electron.
    for (const ScatteringPoint& point : IncoherentScatteringPoints(t, grid, i)) {
      const double c = point.c;
      const double Ep = point.scatteredEnergy;
      const double weight = point.weight;
      LegendreValues(c, L, p.data());
      const Stencil s = InterpolationStencil(grid, std::max(Ep, grid.energy.front()), i);
      for (int k = 0; k < s.count; ++k) {
        add(all, s.first + k, weight * s.weight[k], p.data());
      }
      const double T = E - Ep;
      if (o.bremsstrahlung && T >= kBremsstrahlungMinElectronEnergy) {
        const double pe2 = E * E + Ep * Ep - 2.0 * E * Ep * c;
        const double cosElectron =
            pe2 > 0 ? std::clamp((E - Ep * c) / std::sqrt(pe2), -1.0, 1.0) : 1.0;
        LegendreValues(cosElectron, L, pe.data());
        AddBremsstrahlung(brems, T, cosElectron, weight, L, pe.data(), all, i + 1);
        AddBremsstrahlung(brems, T, cosElectron, weight, L, pe.data(), secondary, i + 1);
      }
    }
    // Pair production: two isotropic annihilation photons, and the
    // bremsstrahlung of both electrons along the photon's direction.
    if (pairOn) {
      if (annihilationNode >= 0 && annihilationNode <= i) {
        all.m[static_cast<std::size_t>((annihilationNode - lowest) * (L + 1))] += 2.0 * mu.pair;
        secondary.m[static_cast<std::size_t>((annihilationNode - lowest) * (L + 1))] +=
            2.0 * mu.pair;
      }
      const double T = 0.5 * (E - 2.0 * kElectronMass);
      if (o.bremsstrahlung && T >= kBremsstrahlungMinElectronEnergy) {
        AddBremsstrahlung(brems, T, 1.0, 2.0 * mu.pair, L, forward.data(), all, i + 1);
        AddBremsstrahlung(brems, T, 1.0, 2.0 * mu.pair, L, forward.data(), secondary, i + 1);
      }
    }
    kernel.all.push_back(std::move(all));
    kernel.secondary.push_back(std::move(secondary));
  }
  return kernel;
}

}  // namespace talmero::lbrf::adjoint
