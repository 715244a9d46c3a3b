// Assembly of the adjoint line-beam response (see the header).
#include "adjoint_response.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "energy_grid.h"
#include "last_collision.h"
#include "legendre.h"
#include "nodal_solver.h"
#include "parallel_for.h"
#include "physics/lbrf_grid.h"
#include "tools/lbrf/response_simulation.h"
#include "transfer_kernel.h"
#include "transport/graded_panels.h"

namespace talmero::lbrf::adjoint {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Lagrange weights at u of the equally spaced nodes first .. first + count - 1 (spacing 1).
void EqualSpacedWeights(double u, int first, int count, double* w) {
  // Standard Lagrange product, with u measured in node indices, not in ln r. For u = 1.5 and nodes
  // 0..3 the weights are -1/16, 9/16, 9/16, -1/16. They sum to 1, so a constant is reproduced
  // exactly.
  for (int a = 0; a < count; ++a) {
    double v = 1.0;
    for (int b = 0; b < count; ++b) {
      if (b != a) {
        v *= (u - (first + b)) / static_cast<double>(a - b);
      }
    }
    w[a] = v;
  }
}

// The fixed source of the discrete ordinates on the coarse radial grid of the
// once-scattered moments, and its interpolation to the cells: ln of the
// scalar moment and the ratios of the higher moments to it, cubic in ln r.
class CoarseSource {
public:
  // The radii must be equally spaced in ln r, because the step is taken from the first pair alone,
  // and there must be at least four of them for the cubic stencil in At. The values are laid out
  // by node, then radius, then moment.
  CoarseSource(std::vector<double> radius, int order, std::vector<double> value)
      : radius_(std::move(radius)), L1_(static_cast<std::size_t>(order + 1)),
        value_(std::move(value)) {
    lnFirst_ = std::log(radius_.front());
    step_ = std::log(radius_[1] / radius_[0]);
  }

  // Writes order + 1 moments to out, which the caller provides. The interpolation has four
  // outcomes: zero from the last radius outwards, a power law inside the first, log-cubic where
  // the scalar moment is positive on the stencil, and linear otherwise.
  void At(int node, double r, double* out) const {
    const int K = static_cast<int>(radius_.size());
    const double* base = &value_[static_cast<std::size_t>(node) * K * L1_];
    auto Q = [&](int k, std::size_t l) { return base[static_cast<std::size_t>(k) * L1_ + l]; };
    std::fill(out, out + L1_, 0.0);
    // The grid is not extrapolated outwards; the moments are already zero at the last radius
    // itself.
    if (r >= radius_.back()) {
      return;
    }
    // Fractional index on the logarithmic grid: an r midway in ln r between radii 2 and 3 gives u
    // = 2.5.
    const double u = (std::log(r) - lnFirst_) / step_;
    if (u <= 0) {  // inside the first radius: power law of the scalar moment, fixed ratios
      // Here u is negative, so the slope of the first two radii is carried inwards: scalars 4 and
      // 2 with u = -1 give 8. The power law needs both scalars positive; failing that the moments
      // stay zero.
      if (Q(0, 0) > 0 && Q(1, 0) > 0) {
        const double scalar = Q(0, 0) * std::pow(Q(1, 0) / Q(0, 0), u);
        for (std::size_t l = 0; l < L1_; ++l) {
          out[l] = scalar * Q(0, l) / Q(0, 0);
        }
      }
      return;
    }
    // The cap keeps k + 1 on the grid even if rounding pushes u up to the last index.
    const int k = std::min(static_cast<int>(u), K - 2);
    // Centres the four nodes on the interval k..k+1 and shifts them inwards at the ends. With K =
    // 10, k = 5 uses nodes 4..7, while k = 8 uses 6..9 instead of running past the grid.
    const int first = std::clamp(k - 1, 0, K - 4);
    bool positive = true;
    for (int a = 0; a < 4; ++a) {
      positive = positive && Q(first + a, 0) > 0;
    }
    // The cubic takes logarithms of the scalar moment and divides by it, so one non-positive value
    // on the stencil forces a linear interpolation between the two bracketing radii.
    if (!positive) {
      const double f = u - k;
      for (std::size_t l = 0; l < L1_; ++l) {
        out[l] = std::max(0.0, 1.0 - f) * Q(k, l) + f * Q(k + 1, l);
      }
      // Without a positive scalar moment the higher moments describe no meaningful angular shape,
      // so the whole set is dropped.
      if (out[0] <= 0) {
        std::fill(out, out + L1_, 0.0);
      }
      return;
    }
    double w[4];
    EqualSpacedWeights(u, first, 4, w);
    // A power law in r is linear in ln r, so interpolating the logarithm reproduces it exactly,
    // and the exponential keeps the scalar moment positive.
    double lnScalar = 0;
    for (int a = 0; a < 4; ++a) {
      lnScalar += w[a] * std::log(Q(first + a, 0));
    }
    const double scalar = std::exp(lnScalar);
    out[0] = scalar;
    for (std::size_t l = 1; l < L1_; ++l) {
      // The ratios carry the angular shape and may be negative, so they are interpolated directly
      // and not through logarithms.
      double ratio = 0;
      for (int a = 0; a < 4; ++a) {
        ratio += w[a] * Q(first + a, l) / Q(first + a, 0);
      }
      out[l] = scalar * ratio;
    }
  }

private:
  std::vector<double> radius_;
  std::size_t L1_;
  // Moment l of node n at radius k is at (n * K + k) * L1_ + l, with K the number of radii.
  std::vector<double> value_;
  double lnFirst_ = 0, step_ = 1;
};

// The uncollided flux of the fixed source at distance x (cm) and angle theta
// to the outward radius, by quadrature along the backward ray in the angle
// theta' at which it sees the centre: r' = h / sin(theta'), s = x cos(theta) -
// h cot(theta'), ds / r'^2 = dtheta' / h (h = x sin(theta)), so the 1/r'^2 of
// the first-collision secondaries near the centre costs nothing.
double FixedSourceRayIntegral(const CoarseSource& Q, int node, int L, double sigma, double x,
                              double theta, int panelsPerSide) {
  // Closest distance of the ray's line to the centre. It must not be zero, since the result is
  // divided by it.
  const double h = x * std::sin(theta);
  const double reach = 60.0 / sigma;  // beyond, the ray's attenuation is below exp(-60)
  // The angle at which the ray has travelled s = reach; s = 0 corresponds to theta itself. At
  // theta = 90 degrees and x equal to reach, the upper limit is 135 degrees.
  const double upper = std::atan2(h, x * std::cos(theta) - reach);
  // Written as a negation so that a NaN limit also returns zero instead of reaching the
  // quadrature.
  if (!(upper > theta)) {
    return 0.0;
  }
  const std::size_t L1 = static_cast<std::size_t>(L + 1);
  std::vector<double> q(L1), p(L1);
  // Legendre expansion of the source in the photon's direction at the ray point, attenuated over
  // s. The r * r comes from ds = r'^2 dtheta' / h; the constant 1 / h is applied once, after the
  // integration.
  auto integrand = [&](double t) {
    const double sinT = std::sin(t);
    const double r = h / sinT;
    const double s = x * std::cos(theta) - h * std::cos(t) / sinT;
    Q.At(node, r, q.data());
    LegendreValues(std::cos(t), L, p.data());
    double v = 0;
    for (std::size_t l = 0; l < L1; ++l) {
      v += (2.0 * static_cast<double>(l) + 1.0) * p[l] * q[l];
    }
    return std::exp(-sigma * s) * r * r * v / (4.0 * kPi);
  };
  // The 8-point rule on panels graded towards both ends of [theta, upper].
  return IntegrateOnTwoSidedPanels(theta, upper, panelsPerSide, integrand, 1e-7) / h;
}

// The source of the table's nodes for the exact-kernel last collision, on
// the cell centres from just inside the nearest table distance outwards and
// on polar angles from lastCollisionFrom to 180 degrees in half degrees:
// coherent and incoherent scattering of the whole collided flux (the
// discrete solution plus the once-scattered flux, at the ordinates) by the
// exact kernels, and the bremsstrahlung and annihilation photons of every
// collision, uncollided ones included, from their Legendre moments as in the
// discrete solution.
struct LastCollisionSources {
  // Radii in cm and angles in radians, both in the order the source arrays are indexed by.
  std::vector<double> radius, theta;
  std::vector<std::vector<double>> source;  // per table energy: [cell * theta.size() + q]
};

// For each table energy, folds the collided flux of the nodes up to and including that energy's
// node with the exact scattering weights, and adds the secondaries from their Legendre moments.
// The result leaves out the scattering of uncollided photons, which the caller adds as the
// once-scattered flux.
LastCollisionSources LastCollisionSourcesOf(const AdjointOptions& o, const PhysicsTables& t,
                                            const EnergyGrid& grid, const TransferKernel& kernel,
                                            const NodalProblem& p, const NodalSolution& solution,
                                            const CoarseSource& onceScattered,
                                            const std::vector<double>& response,
                                            const std::vector<double>& sigma,
                                            const ResponseTable& table) {
  LastCollisionSources out;
  const int L = kernel.order;
  const std::size_t L1 = static_cast<std::size_t>(L + 1);
  const int N = p.ordinates.Count();
  const int I = p.mesh.Cells();
  const double from = o.lastCollisionFrom * kPi / 180.0;
  // Rounding up keeps the spacing at or below half a degree: a start of 90 degrees gives 181
  // angles. The minimum of 2 keeps Q - 1 from being zero when the start is 180 degrees.
  const int Q = std::max(2, static_cast<int>(std::ceil((180.0 - o.lastCollisionFrom) / 0.5)) + 1);
  for (int q = 0; q < Q; ++q) {
    out.theta.push_back(from + (kPi - from) * q / (Q - 1));
  }
  const double nearest = 100.0 * *std::min_element(table.distances.begin(), table.distances.end());
  int first = 0;
  // Stops at the last cell centre not beyond the nearest distance. With centres at 10, 20 and 40
  // cm and a nearest distance of 30 cm, the sources start at 20 cm, so the distance is bracketed.
  while (first + 1 < I && p.mesh.Centre(first + 1) <= nearest) {
    ++first;
  }
  for (int c = first; c < I; ++c) {
    out.radius.push_back(p.mesh.Centre(c));
  }
  const std::size_t C = out.radius.size();
  // Legendre values depend on the angles alone, so they are tabulated once here and reused for
  // each energy and cell.
  std::vector<double> ordinateRows(static_cast<std::size_t>(N) * L1),
      angleRows(static_cast<std::size_t>(Q) * L1);
  for (int m = 0; m < N; ++m) {
    LegendreValues(p.ordinates.mu[static_cast<std::size_t>(m)], L,
                   &ordinateRows[static_cast<std::size_t>(m) * L1]);
  }
  for (int q = 0; q < Q; ++q) {
    LegendreValues(std::cos(out.theta[static_cast<std::size_t>(q)]), L,
                   &angleRows[static_cast<std::size_t>(q) * L1]);
  }
  for (double E : table.energies) {
    const int node = grid.NodeOf(E);
    const CollisionWeights w = BuildCollisionWeights(t, grid, node, p.ordinates, out.theta);
    const KernelRow& secondary = kernel.secondary[static_cast<std::size_t>(node)];
    // The scattering weights and the secondary row may start at different nodes; the loop covers
    // both ranges and each part tests its own start.
    const int lowest = std::min(w.lowest, secondary.lowest);
    std::vector<double> S(C * static_cast<std::size_t>(Q), 0.0);
    // Each task handles one radius and writes its own slice of S, so the threads need no lock.
    ParallelFor(C, o.threads, [&](std::size_t k) {
      // k counts from the first kept cell, whereas the solution's moments are indexed by the mesh
      // cell c.
      const int c = first + static_cast<int>(k);
      const double r = out.radius[k];
      std::vector<double> moments(L1), once(L1), flux(static_cast<std::size_t>(N)), sec(L1, 0.0);
      double* s = &S[k * static_cast<std::size_t>(Q)];
      for (int j = lowest; j <= node; ++j) {
        const double* sn =
            &solution.moments[(static_cast<std::size_t>(j) * I + static_cast<std::size_t>(c)) * L1];
        onceScattered.At(j, r, once.data());
        for (std::size_t l = 0; l < L1; ++l) {
          moments[l] = sn[l] + once[l];
        }
        if (j >= secondary.lowest) {
          // Uncollided photons travel radially outwards, where each Legendre polynomial equals 1,
          // so one number serves for the moments of every order.
          const double uncollided = response[static_cast<std::size_t>(j)] *
                                    std::exp(-sigma[static_cast<std::size_t>(j)] * r) / (r * r);
          const double* ts = &secondary.m[static_cast<std::size_t>(j - secondary.lowest) * L1];
          for (std::size_t l = 0; l < L1; ++l) {
            sec[l] += ts[l] * (moments[l] + uncollided);
          }
        }
        if (j < w.lowest) {
          continue;
        }
        // The scattering weights are tabulated per ordinate, so the flux is first rebuilt from its
        // moments at those directions.
        for (int m = 0; m < N; ++m) {
          const double* P = &ordinateRows[static_cast<std::size_t>(m) * L1];
          double v = 0;
          for (std::size_t l = 0; l < L1; ++l) {
            v += (2.0 * static_cast<double>(l) + 1.0) / (4.0 * kPi) * P[l] * moments[l];
          }
          flux[static_cast<std::size_t>(m)] = v;
        }
        for (int q = 0; q < Q; ++q) {
          double v = 0;
          for (int m = 0; m < N; ++m) {
            v += w.At(q, j, m) * flux[static_cast<std::size_t>(m)];
          }
          s[q] += v;
        }
      }
      // Secondaries were accumulated over the nodes as moments, so a single expansion per angle is
      // enough, after the node loop has finished.
      for (int q = 0; q < Q; ++q) {
        const double* P = &angleRows[static_cast<std::size_t>(q) * L1];
        double v = 0;
        for (std::size_t l = 0; l < L1; ++l) {
          v += (2.0 * static_cast<double>(l) + 1.0) / (4.0 * kPi) * P[l] * sec[l];
        }
        s[q] += v;
      }
    });
    // Appended in the order of table.energies; the table loop relies on this when it reads
    // source[e].
    out.source.push_back(std::move(S));
  }
  return out;
}

}  // namespace

// Runs the stages in dependency order: energy grid, transfer kernel, once-scattered moments, the
// fixed source built from both, the discrete ordinates solve, then the table. Each table value is
// the once-scattered flux plus the more-scattered remainder, which comes either from the
// exact-kernel last collision or from a ray integral plus the discrete solution.
AdjointRun SolveAdjointResponse(const AdjointOptions& o, const PhysicsTables& t) {
  const auto start = std::chrono::steady_clock::now();
  AdjointRun run;
  ResponseTable& table = run.table;
  table.energies = o.energies.empty() ? DefaultEnergies() : o.energies;
  table.angles = o.angles.empty() ? DefaultAngles() : o.angles;
  table.distances = o.distances.empty() ? DefaultDistances() : o.distances;
  const FluenceResponse f = o.response ? o.response : AirDoseResponse(t);
  // NodeOf is later asked for each table energy, so these must be nodes of the grid. The electron
  // rest mass is added because it is the energy of the annihilation photons.
  std::vector<double> required = table.energies;
  required.push_back(kElectronMass);
  const double highest = *std::max_element(table.energies.begin(), table.energies.end());
  const EnergyGrid grid = MakeEnergyGrid(o.lowestEnergy, highest, o.nodesPerDecade, required);
  const int G = grid.Count();
  const int N = o.ordinates;
  // A negative order means the highest one allowed, N - 1, and larger requests are cut to it: with
  // 32 ordinates, a request for 40 gives 31. The kernel, the once-scattered moments and the solver
  // arrays all share this L.
  const int L = o.legendreOrder >= 0 ? std::min(o.legendreOrder, N - 1) : N - 1;
  const std::size_t L1 = static_cast<std::size_t>(L + 1);
  auto progress = [&](const char* what) {
    if (o.progress) {
      std::fprintf(stderr, "talmero-lbrf adjoint: %s (%.1f s)\n", what, Seconds(start));
    }
  };
  KernelOptions kernelOptions{L, o.bremsstrahlung};
  kernelOptions.electronTracks = o.electronTracks;
  kernelOptions.tracksUpTo = o.tracksUpTo;
  kernelOptions.tracks = o.electronTracksPerEnergy;
  kernelOptions.threads = o.threads;
  const TransferKernel kernel = BuildTransferKernel(t, grid, kernelOptions);
  progress("transfer kernel");
  OnceCollidedOptions once;
  once.order = L;
  once.innermost = o.innerRadius;
  once.outermost = o.outerRadius;
  once.radiiPerDecade = o.onceRadiiPerDecade;
  once.threads = o.threads;
  const OnceCollidedMoments phi1 = ComputeOnceCollidedMoments(t, f, grid.energy, once);
  progress("once-scattered moments");
  // Fixed source on the coarse grid: every transfer of the once-scattered
  // flux, and the secondaries of first collisions of the uncollided flux,
  // whose moments are all f(E) exp(-mu r) / r^2.
  const std::size_t K = phi1.radius.size();
  std::vector<double> sigma(static_cast<std::size_t>(G)), response(static_cast<std::size_t>(G));
  for (int j = 0; j < G; ++j) {
    sigma[static_cast<std::size_t>(j)] =
        AttenuationAt(t, grid.energy[static_cast<std::size_t>(j)]).total;
    response[static_cast<std::size_t>(j)] = f(grid.energy[static_cast<std::size_t>(j)]);
  }
  std::vector<double> coarse(static_cast<std::size_t>(G) * K * L1, 0.0);
  ParallelFor(static_cast<std::size_t>(G) * K, o.threads, [&](std::size_t task) {
    // Unpacks the task number into node and radius: with K = 50, task 127 is node 2, radius 27.
    // Each task owns its L1 moments, so the sums need no lock.
    const int i = static_cast<int>(task / K);
    const std::size_t k = task % K;
    const double r = phi1.radius[k];
    double* q = &coarse[task * L1];
    const KernelRow& all = kernel.all[static_cast<std::size_t>(i)];
    const KernelRow& secondary = kernel.secondary[static_cast<std::size_t>(i)];
    for (int j = all.lowest; j <= i; ++j) {
      const double* ta = &all.m[static_cast<std::size_t>(j - all.lowest) * L1];
      const double* ts = &secondary.m[static_cast<std::size_t>(j - secondary.lowest) * L1];
      const double* m = &phi1.value[(static_cast<std::size_t>(j) * K + k) * L1];
      const double uncollided = response[static_cast<std::size_t>(j)] *
                                std::exp(-sigma[static_cast<std::size_t>(j)] * r) / (r * r);
      for (std::size_t l = 0; l < L1; ++l) {
        // The uncollided flux enters through the secondary row alone. Its scattering has already
        // produced the once-scattered flux, which the table adds separately, so using the full row
        // here would count it twice.
        q[l] += ta[l] * m[l] + ts[l] * uncollided;
      }
    }
  });
  const CoarseSource fixed(phi1.radius, L, std::move(coarse));
  // The same interpolation serves for a flux here, not a source: the once-scattered moments are
  // wanted later at cell centres and table distances.
  const CoarseSource onceScattered(phi1.radius, L, phi1.value);
  NodalProblem p;
  p.mesh = MakeSphericalMesh(o.innerRadius, o.outerRadius, o.cellsPerDecade);
  p.ordinates = MakeOrdinates(N);
  // The problem holds a pointer to the local kernel, which must therefore outlive the solve.
  p.kernel = &kernel;
  p.sigma = sigma;
  p.threads = o.threads;
  const int I = p.mesh.Cells();
  p.externalSource = [&](int node, std::vector<double>& moments) {
    ParallelFor(static_cast<std::size_t>(I), o.threads, [&](std::size_t c) {
      fixed.At(node, p.mesh.Centre(static_cast<int>(c)), &moments[c * L1]);
    });
  };
  // The table loop reads the edge fluxes of these nodes, so they have to be registered before
  // SolveNodes runs.
  for (double E : table.energies) {
    p.keepEdgeFlux.push_back(grid.NodeOf(E));
  }
  const NodalSolution solution = SolveNodes(p);
  progress("discrete ordinates");
  const std::size_t nA = table.angles.size();
  const std::size_t nX = table.distances.size();
  // Built when at least one table angle reaches the threshold; a threshold above 180 degrees turns
  // it off. An empty source is the sign of this for the code below.
  const LastCollisionSources last =
      o.lastCollisionFrom <= 180.0 &&
              *std::max_element(table.angles.begin(), table.angles.end()) >= o.lastCollisionFrom
          ? LastCollisionSourcesOf(o, t, grid, kernel, p, solution, onceScattered, response, sigma,
                                   table)
          : LastCollisionSources{};
  if (!last.source.empty()) {
    progress("last collision");
  }
  const std::size_t count = table.energies.size() * nA * nX;
  table.value.assign(count, 0.0);
  table.relativeError.assign(count, 0.0);
  table.singleScattered.assign(count, 0.0);
  // Atomic because the table loop below counts from several threads.
  std::atomic<std::size_t> negativeValues{0};
  // A value below 0 is set to 0 and counted, so that it is not taken for a
  // value that was not computed.
  auto nonNegative = [&negativeValues](double value) {
    if (value < 0.0) {
      negativeValues.fetch_add(1);
      return 0.0;
    }
    return value;
  };
  ParallelFor(table.energies.size() * nA, o.threads, [&](std::size_t task) {
    const std::size_t e = task / nA;
    const std::size_t a = task % nA;
    const double E = table.energies[e];
    const int node = grid.NodeOf(E);
    const double mfp = 1.0 / sigma[static_cast<std::size_t>(node)];
    const double phi = table.angles[a] * kPi / 180.0;
    const std::vector<double>& edges = solution.EdgeFluxOf(p, node);
    const std::vector<double>& externalEdges = solution.ExternalEdgeFluxOf(p, node);
    for (std::size_t k = 0; k < nX; ++k) {
      const double x = 100.0 * table.distances[k];
      // Distances beyond the limit keep the zeros assigned above and do not enter the negative
      // count. With a limit of 20 and a mean free path of 50 m, entries past 1 km are skipped.
      if (x > o.maxMeanFreePaths * mfp) {
        continue;
      }
      const std::size_t i = table.Index(e, a, k);
      const double single = OnceScatteredFlux(t, f, E, phi, x);
      table.singleScattered[i] = single;
      // The discrete field of the fixed source's uncollided photons is
      // replaced by its ray integral (the rays that pass the centre make it
      // singular towards phi = 0, which the ordinates cannot resolve).
      if (!last.source.empty() && table.angles[a] >= o.lastCollisionFrom) {
        // The last-collision source already contains the whole collided flux, so neither the
        // fixed-source integral nor the discrete remainder may be added here.
        table.value[i] = nonNegative(
            single + BackwardRayIntegral(last.radius, last.theta, last.source[e],
                                         sigma[static_cast<std::size_t>(node)], x, phi));
        continue;
      }
      // Subtracting the discrete external field leaves the photons that collided again in the
      // solver. With a total of 5, an external part of 2, a ray integral of 2.3 and a
      // once-scattered flux of 1, the value is 1 + 2.3 + 3 = 6.3.
      const double mu = std::cos(phi);
      const double rest = AngularFluxAt(p.mesh, p.ordinates, edges, x, mu) -
                          AngularFluxAt(p.mesh, p.ordinates, externalEdges, x, mu);
      const double uncollided =
          FixedSourceRayIntegral(fixed, node, L, sigma[static_cast<std::size_t>(node)], x, phi, 20);
      table.value[i] = nonNegative(single + uncollided + rest);
    }
  });
  // Point source: the scalar once-scattered flux and the discrete solution's
  // scalar flux (log-linear between cell centres).
  run.pointSourceScattered.assign(table.energies.size() * nX, 0.0);
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    const int node = grid.NodeOf(table.energies[e]);
    std::vector<double> m(L1);
    for (std::size_t k = 0; k < nX; ++k) {
      const double x = 100.0 * table.distances[k];
      onceScattered.At(node, x, m.data());
      int c = 0;
      // Leaves c at most I - 2 so that c + 1 is a valid cell. A distance outside the cell centres
      // is extrapolated from the nearest pair.
      while (c + 2 < I && p.mesh.Centre(c + 1) < x) {
        ++c;
      }
      const double r0 = p.mesh.Centre(c), r1 = p.mesh.Centre(c + 1);
      const double f0 = solution.moments[(static_cast<std::size_t>(node) * I + c) * L1];
      const double f1 = solution.moments[(static_cast<std::size_t>(node) * I + c + 1) * L1];
      const double u = std::log(x / r0) / std::log(r1 / r0);
      // Power law between the centres when both fluxes are positive: 4 and 1 at u = 0.5 give 2,
      // where the linear fallback would give 2.5.
      const double rest = f0 > 0 && f1 > 0 ? f0 * std::pow(f1 / f0, u) : f0 + u * (f1 - f0);
      // An isotropic point source averages the response over all emission directions, hence the
      // scalar moment divided by 4 pi.
      run.pointSourceScattered[e * nX + k] = (m[0] + rest) / (4.0 * kPi);
    }
  }
  progress("table");
  char lastNote[96] = "";
  if (!last.source.empty()) {
    std::snprintf(lastNote, sizeof lastNote, ", exact-kernel last collision from %g degrees",
                  o.lastCollisionFrom);
  }
  char provenance[640];
  std::snprintf(
      provenance, sizeof provenance,
      "talmero-lbrf adjoint: dry air %.4f g/cm3, XCOM C N O Ar by mass fraction, xraylib S and F, "
      "response %s, %d energy nodes (%d per decade, from %g MeV), S%d, P%d transfer, %d radial "
      "cells "
      "(%d per decade, %g to %g m), bremsstrahlung %s%s",
      t.density, o.responseName.c_str(), G, o.nodesPerDecade, o.lowestEnergy, N, L, I,
      o.cellsPerDecade, o.innerRadius / 100.0, o.outerRadius / 100.0,
      o.bremsstrahlung ? "on" : "off", lastNote);
  table.provenance = provenance;
  if (o.electronTracks != nullptr) {
    table.provenance += ", bremsstrahlung moments from condensed-history electron tracks";
    // The extra note appears when the track count differs from 600 or an upper energy is set; an
    // infinite tracksUpTo means no such limit.
    if (o.electronTracksPerEnergy != 600 || std::isfinite(o.tracksUpTo)) {
      char note[128];
      if (std::isfinite(o.tracksUpTo)) {
        std::snprintf(note, sizeof note,
                      " (%d per electron energy, for electrons up to %g MeV, the starting-point "
                      "emission above)",
                      o.electronTracksPerEnergy, o.tracksUpTo);
      } else {
        std::snprintf(note, sizeof note, " (%d per electron energy)", o.electronTracksPerEnergy);
      }
      table.provenance += note;
    }
  }
  run.unconvergedNodes = solution.unconverged;
  run.negativeValues = negativeValues.load();
  // Recorded in the provenance as well as in the run, so that the warning travels with the table
  // itself.
  if (!run.unconvergedNodes.empty()) {
    table.provenance += "; NOT CONVERGED: " + std::to_string(run.unconvergedNodes.size()) +
                        " energy nodes stopped at " + std::to_string(p.maxIterations) +
                        " source iterations";
  }
  run.nodes = G;
  run.cells = I;
  run.seconds = Seconds(start);
  return run;
}

// Builds the physics tables at the reference density and hands over to the other overload. On
// failure run is left untouched and false is returned.
bool SolveAdjointResponse(const AdjointOptions& options, AdjointRun& run, std::string& error) {
  PhysicsTables tables;
  if (!BuildPhysicsTables(options.dataFolder, kLbrfReferenceDensity, tables, error)) {
    return false;
  }
  run = SolveAdjointResponse(options, tables);
  return true;
}

// Compares entry by entry, so both tables must have the same energies, angles and distances.
// Values of 2.0 and 1.9 give an error of 0.05; an entry that is not positive gets 0. Earlier
// errors are overwritten.
void SetDiscretisationError(ResponseTable& table, const ResponseTable& other) {
  for (std::size_t i = 0; i < table.value.size(); ++i) {
    table.relativeError[i] =
        table.value[i] > 0 ? std::fabs(table.value[i] - other.value[i]) / table.value[i] : 0.0;
  }
}

// Raises errors at angles from fromAngle (degrees, inclusive) and never lowers them: an entry at
// 0.05 stays there if the new difference is 0.02. Call it after SetDiscretisationError, which
// would otherwise discard the widening.
void WidenDiscretisationError(ResponseTable& table, const ResponseTable& other, double fromAngle) {
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    for (std::size_t a = 0; a < table.angles.size(); ++a) {
      if (table.angles[a] < fromAngle) {
        continue;
      }
      for (std::size_t k = 0; k < table.distances.size(); ++k) {
        const std::size_t i = table.Index(e, a, k);
        if (table.value[i] > 0) {
          table.relativeError[i] = std::max(
              table.relativeError[i], std::fabs(table.value[i] - other.value[i]) / table.value[i]);
        }
      }
    }
  }
}

// Picks energies by exact floating-point equality. The result follows the order of the table, not
// of the request, and a requested energy that is absent is left out without notice.
ResponseTable SelectEnergies(const ResponseTable& table, const std::vector<double>& energies) {
  ResponseTable out;
  out.provenance = table.provenance;
  out.angles = table.angles;
  out.distances = table.distances;
  std::vector<std::size_t> picked;
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    if (std::find(energies.begin(), energies.end(), table.energies[e]) != energies.end()) {
      picked.push_back(e);
      out.energies.push_back(table.energies[e]);
    }
  }
  // The values are appended by energy, then angle, then distance, which must agree with the layout
  // that ResponseTable::Index assumes.
  for (std::size_t e : picked) {
    for (std::size_t a = 0; a < table.angles.size(); ++a) {
      for (std::size_t x = 0; x < table.distances.size(); ++x) {
        const std::size_t i = table.Index(e, a, x);
        out.value.push_back(table.value[i]);
        out.relativeError.push_back(table.relativeError[i]);
        out.singleScattered.push_back(table.singleScattered[i]);
      }
    }
  }
  return out;
}

}  // namespace talmero::lbrf::adjoint
