// Setting up and running the Monte Carlo of a case (see the header): the
// histories are split into fixed chunks, each with its own random stream
// (the run seed and the chunk index); chunks run on a pool of threads in
// batches, and their sums are merged in chunk order, so that the result does
// not depend on the number of threads. A precision target is checked after
// each batch on the merged chunks, which keeps it independent of the threads
// too; a time budget does not (chunks not started in time are left out).
#include "montecarlo/monte_carlo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "montecarlo/beam_importance.h"
#include "montecarlo/site_history.h"
#include "transport/ring_detectors.h"
#include "transport/scored_quantity.h"

namespace talmero::montecarlo {
namespace {

using lbrf::kPi;

constexpr std::size_t kBatchChunks = 8;  // chunks between precision checks
// The least energy (MeV) of the importance's table; below it the response is
// held at its value there.
constexpr double kImportanceLeastEnergy = 0.02;

struct ChunkSums {
  std::size_t histories = 0;
  // Per row: sums of the total score and of its powers 2 to 4; per row and
  // origin: sums of the score and its square.
  std::vector<double> s1, s2, s3, s4, o1, o2;
  double t1 = 0, t2 = 0;  // track-length score and its square

  // The row and origin sums set to zero for `rows` rows.
  void ZeroRows(std::size_t rows) {
    for (std::vector<double>* v : {&s1, &s2, &s3, &s4}) {
      v->assign(rows, 0.0);
    }
    o1.assign(rows * kOriginCount, 0.0);
    o2.assign(rows * kOriginCount, 0.0);
  }
};

void RunChunk(const HistorySetup& setup, std::size_t chunk, std::size_t begin, std::size_t end,
              ChunkSums& out) {
  const std::size_t rows = setup.detectorX.size();
  out.ZeroRows(rows);
  lbrf::RandomState r = lbrf::SeedRandomState(setup.options->seed, chunk);
  std::vector<double> scores(rows * kOriginCount + 1, 0.0);
  for (std::size_t h = begin; h < end; ++h) {
    RunSiteHistory(setup, r, scores);
    for (std::size_t k = 0; k < rows; ++k) {
      double x = 0;
      for (std::size_t o = 0; o < kOriginCount; ++o) {
        const double v = scores[k * kOriginCount + o];
        out.o1[k * kOriginCount + o] += v;
        out.o2[k * kOriginCount + o] += v * v;
        x += v;
        scores[k * kOriginCount + o] = 0;
      }
      const double x2 = x * x;
      out.s1[k] += x;
      out.s2[k] += x2;
      out.s3[k] += x2 * x;
      out.s4[k] += x2 * x2;
    }
    const double t = scores.back();
    out.t1 += t;
    out.t2 += t * t;
    scores.back() = 0;
  }
  out.histories = end - begin;
}

// A chunk's sums as one run of doubles (done, histories, the sums), and back.
void Pack(const ChunkSums& c, bool done, std::vector<double>& out) {
  out.push_back(done ? 1.0 : 0.0);
  out.push_back(static_cast<double>(c.histories));
  for (const auto* v : {&c.s1, &c.s2, &c.s3, &c.s4, &c.o1, &c.o2}) {
    out.insert(out.end(), v->begin(), v->end());
  }
  out.push_back(c.t1);
  out.push_back(c.t2);
}

std::size_t PackedSize(std::size_t rows) {
  return 2 + 4 * rows + 2 * rows * kOriginCount + 2;
}

bool Unpack(const double* in, std::size_t rows, ChunkSums& c) {
  const bool done = in[0] != 0.0;
  c.histories = static_cast<std::size_t>(in[1]);
  std::size_t i = 2;
  for (auto* v : {&c.s1, &c.s2, &c.s3, &c.s4}) {
    v->assign(in + i, in + i + rows);
    i += rows;
  }
  for (auto* v : {&c.o1, &c.o2}) {
    v->assign(in + i, in + i + rows * kOriginCount);
    i += rows * kOriginCount;
  }
  c.t1 = in[i];
  c.t2 = in[i + 1];
  return done;
}

// Every process's chunks of the batch made known to all (see ProcessSharing).
void ShareChunks(const ProcessSharing& p, std::size_t rows, std::vector<ChunkSums>& sums,
                 std::vector<char>& done) {
  std::vector<double> buffer;
  buffer.reserve(sums.size() * PackedSize(rows));
  for (std::size_t c = 0; c < sums.size(); ++c) {
    if (done[c]) {
      Pack(sums[c], true, buffer);
    } else {
      buffer.resize(buffer.size() + PackedSize(rows), 0.0);
    }
  }
  p.sum(buffer);
  for (std::size_t c = 0; c < sums.size(); ++c) {
    done[c] = Unpack(buffer.data() + c * PackedSize(rows), rows, sums[c]) ? 1 : 0;
  }
}

void Add(std::vector<double>& into, const std::vector<double>& from) {
  for (std::size_t i = 0; i < into.size(); ++i) {
    into[i] += from[i];
  }
}

double RelativeError(double s1, double s2, double N) {
  if (N < 2 || s1 == 0) {
    return 0;
  }
  const double mean = s1 / N;
  const double variance = std::max(0.0, (s2 / N - mean * mean) / (N - 1.0));
  return std::sqrt(variance) / std::fabs(mean);
}

// Relative variance of the variance of the mean (the statistic of MCNP's
// tenth check): sum (x - m)^4 / (sum (x - m)^2)^2 - 1/N.
double VarianceOfVariance(double s1, double s2, double s3, double s4, double N) {
  if (N < 2) {
    return 0;
  }
  const double m = s1 / N;
  const double c2 = s2 - N * m * m;
  if (c2 <= 0) {
    return 0;
  }
  const double c4 = s4 - 4.0 * m * s3 + 6.0 * m * m * s2 - 3.0 * N * m * m * m * m;
  return std::max(0.0, c4 / (c2 * c2) - 1.0 / N);
}

// Width of the importance shells: the distance over which the line-beam dose
// times the squared distance falls by half between the first and the last
// row with a dose, between 1 and 4 mean free paths of the mean source
// energy; 2 mean free paths without doses.
double ShellWidth(const MonteCarloTables& t, const MonteCarloProblem& p,
                  const std::vector<double>& distance, double meanFreePath) {
  double width = 2.0 * meanFreePath;
  std::size_t first = distance.size(), last = distance.size();
  for (std::size_t k = 0; k < p.lineBeamDose.size() && k < distance.size(); ++k) {
    if (p.lineBeamDose[k] > 0) {
      if (first == distance.size()) {
        first = k;
      }
      last = k;
    }
  }
  if (first < last && distance[last] > distance[first]) {
    const double fall = std::log(p.lineBeamDose[first] * distance[first] * distance[first]) -
                        std::log(p.lineBeamDose[last] * distance[last] * distance[last]);
    if (fall > 0) {
      width = std::log(2.0) * (distance[last] - distance[first]) / fall;
    }
  }
  (void)t;
  return std::clamp(width, meanFreePath, 4.0 * meanFreePath);
}

// The rows the weight window's importance weighs, each by one over its
// line-beam dose: every row with a dose, or of more than kImportanceRows,
// that many spread evenly in the logarithm of the distance from the nearest
// to the farthest. (A row left out gets no splitting near its detector: its
// scores there come from photons of the weight its neighbours' importance
// gives, a heavier tail.)
constexpr std::size_t kImportanceRows = 32;

std::vector<ImportanceRow> ImportanceRows(const MonteCarloProblem& p, const HistorySetup& setup,
                                          const std::vector<double>& distance) {
  std::vector<std::size_t> dosed;
  for (std::size_t k = 0; k < p.lineBeamDose.size() && k < distance.size(); ++k) {
    if (p.lineBeamDose[k] > 0 && distance[k] > 0) {
      dosed.push_back(k);
    }
  }
  std::vector<ImportanceRow> rows;
  if (dosed.size() <= kImportanceRows) {
    for (std::size_t k : dosed) {
      rows.push_back(
          {setup.detectorX[k], setup.detectorY[k], setup.detectorZ[k], 1.0 / p.lineBeamDose[k]});
    }
    return rows;
  }
  const double lo = std::log(distance[dosed.front()]);
  const double hi = std::log(distance[dosed.back()]);
  const std::size_t wanted = kImportanceRows;
  std::size_t last = dosed.size();
  for (std::size_t j = 0; j < wanted; ++j) {
    const double aim =
        wanted > 1 ? lo + (hi - lo) * static_cast<double>(j) / (static_cast<double>(wanted) - 1.0)
                   : hi;
    std::size_t best = 0;
    for (std::size_t i = 1; i < dosed.size(); ++i) {
      if (std::fabs(std::log(distance[dosed[i]]) - aim) <
          std::fabs(std::log(distance[dosed[best]]) - aim)) {
        best = i;
      }
    }
    if (best == last) {
      continue;
    }
    last = best;
    const std::size_t k = dosed[best];
    rows.push_back(
        {setup.detectorX[k], setup.detectorY[k], setup.detectorZ[k], 1.0 / p.lineBeamDose[k]});
  }
  return rows;
}

// Whether the ray from the source along u enters a black solid.
bool BlockedFromSource(const Site& site, const double* u) {
  const double origin[3] = {0, 0, 0};
  std::vector<double> t;
  site.Crossings(origin, u, std::numeric_limits<double>::infinity(), t);
  double t0 = 0;
  for (double t1 : t) {
    const double mid = 0.5 * (t0 + t1);
    const double p[3] = {mid * u[0], mid * u[1], mid * u[2]};
    if (site.MediumAt(p) == Medium::kBlack) {
      return true;
    }
    t0 = t1;
  }
  return false;
}

// The mean importance of the source photons times their weight, over the
// directions of the bound set that no black wall stops (stratified in cosine
// and azimuth; all of them where every one is stopped) and the source groups
// by frequency: the weight window's constant before its scale. (The stopped
// directions, towards the detectors under the wall tops, would weigh the
// most and leave the escaping photons far below the window.)
double SourceImportanceWeight(const BeamImportance& importance, const HistorySetup& setup) {
  constexpr int kCosines = 32, kAzimuths = 16;
  const double c = setup.sourceCosine;
  const double boundShare = 0.5 * (1.0 - c);
  const double w = setup.totalFrequency * (setup.emitEverywhere ? 2.0 * boundShare : boundShare);
  const double origin[3] = {0, 0, 0};
  std::vector<std::array<double, 3>> open, all;
  for (int i = 0; i < kCosines; ++i) {
    const double mu = c + (1.0 - c) * (i + 0.5) / kCosines;
    const double s = std::sqrt(std::max(0.0, 1.0 - mu * mu));
    for (int j = 0; j < kAzimuths; ++j) {
      const double phi = 2.0 * kPi * (j + 0.5) / kAzimuths;
      const std::array<double, 3> u = {s * std::cos(phi), s * std::sin(phi), mu};
      all.push_back(u);
      if (!BlockedFromSource(*setup.site, u.data())) {
        open.push_back(u);
      }
    }
  }
  const std::vector<std::array<double, 3>>& directions = open.empty() ? all : open;
  double sum = 0, frequency = 0;
  for (std::size_t g = 0; g < setup.energies.size(); ++g) {
    const double f = setup.groupCumulative[g] - (g == 0 ? 0.0 : setup.groupCumulative[g - 1]);
    double mean = 0;
    for (const std::array<double, 3>& u : directions) {
      mean += importance.At(origin, u.data(), setup.energies[g]);
    }
    sum += f * mean / static_cast<double>(directions.size());
    frequency += f;
  }
  return frequency > 0 ? w * sum / frequency : 0.0;
}

// The direct dose of the source at the detector (uncollided photons through
// any wall, ground or shield material on the way), where the source emits
// towards it.
double UncollidedDose(const MonteCarloTables& t, const Site& site, const HistorySetup& setup,
                      const double* P) {
  const double L = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
  if (L <= 0 || (!setup.emitEverywhere && P[2] / L < setup.sourceCosine)) {
    return 0;
  }
  const double u[3] = {P[0] / L, P[1] / L, P[2] / L};
  std::vector<double> crossings;
  site.Crossings(P, u, 0, crossings);  // clears
  const double origin[3] = {0, 0, 0};
  site.Crossings(origin, u, L, crossings);
  crossings.push_back(L);
  double length[kMediumCount] = {0, 0, 0, 0};
  double t0 = 0;
  for (double t1 : crossings) {
    if (t1 <= t0) {
      continue;
    }
    const double mid = 0.5 * (t0 + t1);
    const double p[3] = {mid * u[0], mid * u[1], mid * u[2]};
    const Medium m = site.MediumAt(p);
    if (m == Medium::kBlack) {
      return 0;
    }
    length[static_cast<int>(m)] += t1 - t0;
    t0 = t1;
  }
  const lbrf::AirData& air = t.physics.air;
  double dose = 0;
  for (std::size_t g = 0; g < setup.energies.size(); ++g) {
    const double E = setup.energies[g];
    const lbrf::EnergyNode n = air.Locate(E);
    double tau = 0;
    for (int m = 0; m < kMediumCount; ++m) {
      if (length[m] > 0) {
        const lbrf::MaterialData& d = t.media[static_cast<std::size_t>(m)];
        tau += length[m] * d.density * air.At(d.total, n);
      }
    }
    const double frequency =
        setup.groupCumulative[g] - (g == 0 ? 0.0 : setup.groupCumulative[g - 1]);
    dose += frequency * air.At(air.doseFactor, n) * std::exp(-tau) / (4.0 * kPi * L * L);
  }
  return dose;
}

// The cosine bounding the escape directions: the silo's cone, the upper
// hemisphere of the wall and the building.
double EscapeCosine(const CaseGeometry& geometry) {
  if (const auto* silo = std::get_if<SiloGeometry>(&geometry)) {
    return silo->Hs / std::sqrt(silo->R * silo->R + silo->Hs * silo->Hs);
  }
  return 0.0;
}

}  // namespace

bool PrepareMonteCarloTables(const std::string& dataFolder, const std::string& conversionFolder,
                             DoseQuantity quantity, double airDensity,
                             const MaterialChoice& materials, bool bremsstrahlung,
                             MonteCarloTables& tables, std::string& error) {
  MonteCarloTables out;
  if (!lbrf::BuildPhysicsTables(dataFolder, airDensity, out.physics, error)) {
    return false;
  }
  if (!lbrf::ScoreQuantity(quantity, conversionFolder, out.physics.air, error)) {
    return false;
  }
  out.media[0] = lbrf::AirMaterial(out.physics.air, out.physics.scattering, airDensity);
  const lbrf::MaterialComposition* others[3] = {&materials.wall, &materials.ground,
                                                &materials.shield};
  for (std::size_t m = 1; m < kMediumCount; ++m) {
    if (others[m - 1]->elements.empty()) {
      continue;
    }
    if (!lbrf::LoadMaterialData(dataFolder, *others[m - 1], out.physics.air, out.media[m], error)) {
      return false;
    }
  }
  if (bremsstrahlung) {
    out.electrons = std::make_unique<lbrf::StartingPointBremsstrahlung>(out.physics.air);
  } else {
    out.electrons = std::make_unique<lbrf::NoElectronEmission>();
  }
  tables = std::move(out);
  // The model refers to the air tables: rebuild it on the moved ones.
  if (bremsstrahlung) {
    tables.electrons = std::make_unique<lbrf::StartingPointBremsstrahlung>(tables.physics.air);
  }
  return true;
}

MonteCarloResult RunMonteCarlo(const MonteCarloTables& tables, const MonteCarloProblem& problem,
                               const MonteCarloOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const Site site = MakeSite(problem.geometry, options.site);
  HistorySetup setup;
  setup.tables = &tables;
  setup.site = &site;
  setup.options = &options;
  std::vector<double> distance;
  for (double X : problem.rowX) {
    double P[3];
    DetectorPosition(problem.geometry, X, P);
    // On an axially symmetric site the detector is the ring through it.
    setup.detectorX.push_back(site.axiallySymmetric ? std::hypot(P[0], P[1]) : P[0]);
    setup.detectorY.push_back(site.axiallySymmetric ? 0.0 : P[1]);
    setup.detectorZ.push_back(P[2]);
    const double d = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
    distance.push_back(d);
    double a = options.averagingFraction * d;
    if (options.site.ground) {
      a = std::min(a, 0.5 * (P[2] + options.site.sourceHeight));
    }
    setup.averaging2.push_back(a * a);
    setup.farthest = std::max(setup.farthest, d);
  }
  double cumulative = 0;
  double meanEnergy = 0;
  for (std::size_t g = 0; g < problem.energies.size(); ++g) {
    cumulative += problem.frequencies[g];
    meanEnergy += problem.frequencies[g] * problem.energies[g];
    setup.energies.push_back(problem.energies[g]);
    setup.groupCumulative.push_back(cumulative);
  }
  setup.totalFrequency = cumulative;
  meanEnergy = cumulative > 0 ? meanEnergy / cumulative : 1.0;
  // A bare source emits into every direction, unless it is to emit into the
  // structure's escape set only (the line-beam method's source without its
  // structure: a diagnostic of what the structure takes away).
  setup.sourceCosine =
      options.site.bare && !options.escapeDirectionsOnly ? -1.0 : EscapeCosine(problem.geometry);
  setup.emitEverywhere = !options.site.bare && !options.escapeDirectionsOnly &&
                         (!options.site.blackWalls || options.site.ground);
  setup.trackInner = options.trackInner;
  setup.trackOuter = options.trackOuter;
  const lbrf::AirData& air = tables.physics.air;
  const double meanFreePath =
      1.0 / (tables.physics.density * air.At(air.total, air.Locate(meanEnergy)));
  MonteCarloResult result;
  std::unique_ptr<BeamImportance> importance;
  if (options.splitting && options.weightWindow && problem.beamResponse) {
    std::vector<ImportanceRow> rows = ImportanceRows(problem, setup, distance);
    if (!rows.empty()) {
      double eMax = 0;
      for (double E : problem.energies) {
        eMax = std::max(eMax, E);
      }
      importance = std::make_unique<BeamImportance>(
          problem.beamResponse, std::max(options.cutoffEnergy, kImportanceLeastEnergy), eMax,
          2.0 * setup.farthest, std::move(rows), site.axiallySymmetric);
      setup.windowConstant = options.windowScale * SourceImportanceWeight(*importance, setup);
      if (setup.windowConstant > 0) {
        setup.importance = importance.get();
        result.weightWindow = true;
      }
    }
  }
  if (options.splitting && setup.importance == nullptr) {
    setup.shellWidth = options.shellWidth > 0 ? options.shellWidth
                                              : ShellWidth(tables, problem, distance, meanFreePath);
    setup.maxShell = static_cast<int>(setup.farthest / setup.shellWidth);
    result.shellWidth = setup.shellWidth;
  }

  const std::size_t rows = problem.rowX.size();
  const std::size_t chunkSize = std::max<std::size_t>(1, options.chunkSize);
  const std::size_t chunks = (options.histories + chunkSize - 1) / chunkSize;
  ChunkSums total;
  total.ZeroRows(rows);
  auto farthestError = [&] {
    if (rows == 0) {
      return 0.0;
    }
    return RelativeError(total.s1[rows - 1], total.s2[rows - 1],
                         static_cast<double>(total.histories));
  };
  const ProcessSharing* sharing =
      options.processes != nullptr && options.processes->size > 1 ? options.processes : nullptr;
  bool stop = false;
  for (std::size_t batch = 0; batch < chunks && !stop; batch += kBatchChunks) {
    const std::size_t end = std::min(chunks, batch + kBatchChunks);
    std::vector<ChunkSums> sums(end - batch);
    std::vector<char> done(end - batch, 0);
    std::atomic<std::size_t> next{batch};
    auto worker = [&] {
      for (;;) {
        if (options.seconds > 0 && elapsed() > options.seconds) {
          return;
        }
        const std::size_t chunk = next.fetch_add(1);
        if (chunk >= end) {
          return;
        }
        if (sharing != nullptr &&
            static_cast<int>(chunk % static_cast<std::size_t>(sharing->size)) != sharing->rank) {
          continue;  // another process's chunk
        }
        const std::size_t first = chunk * chunkSize;
        RunChunk(setup, chunk, first, std::min(first + chunkSize, options.histories),
                 sums[chunk - batch]);
        done[chunk - batch] = 1;
      }
    };
    const int threads = std::max(1, options.threads);
    std::vector<std::thread> pool;
    for (int k = 1; k < threads; ++k) {
      pool.emplace_back(worker);
    }
    worker();
    for (std::thread& th : pool) {
      th.join();
    }
    if (sharing != nullptr) {
      ShareChunks(*sharing, rows, sums, done);
    }
    // Merge the completed prefix in chunk order.
    for (std::size_t c = 0; c < sums.size(); ++c) {
      if (!done[c]) {
        stop = true;
        break;
      }
      total.histories += sums[c].histories;
      Add(total.s1, sums[c].s1);
      Add(total.s2, sums[c].s2);
      Add(total.s3, sums[c].s3);
      Add(total.s4, sums[c].s4);
      Add(total.o1, sums[c].o1);
      Add(total.o2, sums[c].o2);
      total.t1 += sums[c].t1;
      total.t2 += sums[c].t2;
    }
    const double error = farthestError();
    if (options.progress) {
      options.progress(total.histories, elapsed(), error);
    }
    if (options.targetError > 0 && total.histories > 1 && error > 0 &&
        error <= options.targetError) {
      stop = true;
    }
  }

  const double N = static_cast<double>(total.histories);
  result.histories = total.histories;
  result.rows.resize(rows);
  for (std::size_t k = 0; k < rows; ++k) {
    MonteCarloRow& row = result.rows[k];
    row.dose = N > 0 ? total.s1[k] / N : 0.0;
    row.relError = RelativeError(total.s1[k], total.s2[k], N);
    row.vov = VarianceOfVariance(total.s1[k], total.s2[k], total.s3[k], total.s4[k], N);
    row.converged = row.dose > 0 && row.relError <= kConvergedRelError && row.vov < kConvergedVov;
    for (std::size_t o = 0; o < kOriginCount; ++o) {
      const std::size_t i = k * kOriginCount + o;
      row.byOrigin[o] = N > 0 ? total.o1[i] / N : 0.0;
      row.byOriginRelError[o] = RelativeError(total.o1[i], total.o2[i], N);
    }
    const double P[3] = {setup.detectorX[k], setup.detectorY[k], setup.detectorZ[k]};
    row.uncollided = UncollidedDose(tables, site, setup, P);
  }
  if (options.trackOuter > 0 && N > 0) {
    const double volume =
        4.0 / 3.0 * kPi * (std::pow(options.trackOuter, 3) - std::pow(options.trackInner, 3));
    result.trackLengthDose = total.t1 / N / volume;
    result.trackLengthRelError = RelativeError(total.t1, total.t2, N);
  }
  result.seconds = elapsed();
  return result;
}

}  // namespace talmero::montecarlo
