// The second-scatter check (see the header).
#include "tools/lbrf/second_scatter_check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/worker_failure.h"
#include "tools/lbrf/response_simulation.h"
#include "transport/second_scatter.h"

namespace talmero::lbrf {
namespace {

// Compares the twice-scattered response at one distance near 10 m from three sources: a
// deterministic quadrature at two resolutions, a Monte Carlo run cut off after the second
// scattering, and the multiply scattered part of the caller's table. Worker threads fill the list
// of points first, then the simulation runs on the same grid, and the report is written last. The
// points run over the angles within each energy, and the report recovers the grid indices from
// that order. An error in the quadrature is rethrown to the caller; a failed simulation or file
// gives false.
constexpr double kEnergies[] = {0.1, 1.0, 4.0};
constexpr double kAngles[] = {15.0, 45.0, 95.0, 150.0};

// The table's distance nearest 10 m, and the indices of an energy and angle
// (npos when the table does not hold them).
std::size_t Nearest(const std::vector<double>& grid, double v, double tolerance) {
  std::size_t best = std::string::npos;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    // The tolerance is relative to v, which must not be zero, but the choice is by absolute
    // distance: for v = 10 and 0.25, a grid of 8, 11, 13 admits 8 and 11 and gives 11.
    if (std::fabs(grid[i] / v - 1.0) <= tolerance &&
        (best == std::string::npos || std::fabs(grid[i] - v) < std::fabs(grid[best] - v))) {
      best = i;
    }
  }
  return best;
}

struct Point {
  double energy, angle;
  double quadrature = 0, refined = 0;
};

}  // namespace

bool CheckSecondScatter(const ValidateOptions& o, const PhysicsTables& physics,
                        const ResponseTable& table) {
  const std::size_t k = Nearest(table.distances, 10.0, 0.25);
  // Without a table distance from 7.5 to 12.5 m, quadrature and Monte Carlo still run at 10 m and
  // the table columns become dashes.
  const double x = k == std::string::npos ? 10.0 : table.distances[k];
  std::vector<Point> points;
  for (double E : kEnergies) {
    for (double phi : kAngles) {
      points.push_back({E, phi});
    }
  }
  // The quadrature, and again with 1.5 times the panels in every variable.
  SecondScatterQuadrature base, refined;
  // Multiplying before dividing keeps the factor 1.5 for whole counts: 8 * 3 / 2 = 12, while 3 / 2
  // alone would be 1.
  refined.poleCosinePanels = base.poleCosinePanels * 3 / 2;
  refined.azimuthPanels = base.azimuthPanels * 3 / 2;
  refined.distancePanels = base.distancePanels * 3 / 2;
  refined.anglePanelsPerSide = base.anglePanelsPerSide * 3 / 2;
  std::atomic<std::size_t> next{0};
  WorkerFailure failure;
  auto work = [&] {
    // Two tasks per point: even i is the base quadrature, odd i the refined one, so i = 7 is the
    // refined value of points[3]. Each task writes its own member, so no lock is needed.
    for (std::size_t i = next.fetch_add(1); i < 2 * points.size() && !failure.failed();
         i = next.fetch_add(1)) {
      Point& p = points[i / 2];
      const double value =
          SecondScatterResponse(physics, p.energy, p.angle, 100.0 * x, i % 2 == 0 ? base : refined);
      (i % 2 == 0 ? p.quadrature : p.refined) = value;
    }
  };
  auto worker = [&] { failure.Run(work); };
  std::vector<std::thread> pool;
  StartWorkers(pool, static_cast<std::size_t>(std::max(1, o.threads)), worker);
  for (std::thread& t : pool) {
    t.join();
  }
  // Only after every join: destroying a joinable thread would end the program.
  failure.RethrowIfFailed();
  // Monte Carlo of the scatterings only, on the same points.
  SimulationOptions s;
  s.dataFolder = o.dataFolder;
  s.energies.assign(std::begin(kEnergies), std::end(kEnergies));
  s.angles.assign(std::begin(kAngles), std::end(kAngles));
  s.distances = {x};
  s.histories = o.histories;
  s.threads = o.threads;
  s.bremsstrahlung = false;
  s.maxScatterings = 2;
  s.progress = true;
  ResponseTable twice;
  SimulationExtras extras;
  std::string error;
  if (!SimulateResponse(s, twice, extras, error)) {
    std::fprintf(stderr, "talmero-lbrf validate: %s\n", error.c_str());
    return false;
  }
  std::FILE* f = std::fopen((o.outFolder + "/second-scatter.txt").c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  std::fprintf(
      f,
      "# Twice-scattered response at x = %.4g m (the table's distance nearest 10 m), rad per "
      "photon\n"
      "# along the beam. Q2: deterministic second-scatter quadrature (coherent and incoherent at "
      "both\n"
      "# collisions); dQ = Q2 with 1.5 times the panels in every variable / Q2 - 1. MC2: Monte "
      "Carlo\n"
      "# of the scatterings only (photons end after their second scattering; no secondaries, no\n"
      "# bremsstrahlung), %zu histories per energy, seed %llu, z = (MC2 - Q2) / sigma. MS: the\n"
      "# multiply scattered part of %s (R - R1: second and later scatterings,\n"
      "# annihilation and bremsstrahlung photons) with its error; MS/Q2 - 1 is the share of the\n"
      "# third and later scatterings and the secondaries.\n",
      x, o.histories, static_cast<unsigned long long>(s.seed), o.table.c_str());
  std::fprintf(f, "%7s %6s %12s %9s %12s %7s %6s %12s %7s %8s\n", "E(MeV)", "phi", "Q2", "dQ",
               "MC2", "err(%)", "z", "MS", "err(%)", "MS/Q2-1");
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    const std::size_t j = twice.Index(i / std::size(kAngles), i % std::size(kAngles), 0);
    const double mc = extras.monteCarlo[j];
    // The relative error belongs to the whole value, not to mc: value 5 with error 0.01 gives
    // sigma 0.05, which is 2.5 % of mc = 2.
    const double sigma = twice.relativeError[j] * twice.value[j];
    std::fprintf(f, "%7.3g %6.1f %12.5e %9.1e %12.5e %7.2f %6.2f", p.energy, p.angle, p.quadrature,
                 p.refined / p.quadrature - 1.0, mc, 100.0 * sigma / mc,
                 (mc - p.quadrature) / sigma);
    const std::size_t e = Nearest(table.energies, p.energy, 1e-6);
    const std::size_t a = Nearest(table.angles, p.angle, 1e-6);
    if (e != std::string::npos && a != std::string::npos && k != std::string::npos) {
      const std::size_t t = table.Index(e, a, k);
      // Taking off the once-scattered part leaves the absolute error as it was, so the error
      // column divides relativeError times value by this smaller difference.
      const double ms = table.value[t] - table.singleScattered[t];
      std::fprintf(f, " %12.5e %7.2f %8.3f\n", ms,
                   100.0 * table.relativeError[t] * table.value[t] / ms, ms / p.quadrature - 1.0);
    } else {
      std::fprintf(f, " %12s %7s %8s\n", "-", "-", "-");
    }
  }
  return std::fclose(f) == 0;
}

}  // namespace talmero::lbrf
