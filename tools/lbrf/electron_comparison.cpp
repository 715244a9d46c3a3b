// The comparison of the two electron models (see the header).
#include "tools/lbrf/electron_comparison.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "tools/lbrf/assemble.h"
#include "tools/lbrf/fit/direction_integral.h"
#include "tools/lbrf/fit/dose_check.h"
#include "transport/air_data.h"
#include "transport/bremsstrahlung.h"
#include "transport/direction.h"
#include "transport/electron_track.h"
#include "transport/physics_tables.h"

namespace talmero::lbrf {
namespace {

// The two silos: radius and depth of the source below the rim (m), so the
// cone's half-angle is atan(radius / depth).
struct Silo {
  const char* name;
  double radius;
  double depth;
};
// The half-angles that follow are atan(2 / 2) = 45 degrees for S1 and atan(1 / 4) = 14.04 degrees
// for S2.
constexpr Silo kSilos[] = {
    {"S1", 2.0, 2.0},
    {"S2", 1.0, 4.0},
};
// These need not be grid distances, since ConeDoseAt interpolates to them.
constexpr double kSiloDistances[] = {100, 300, 700, 1000, 1500, 2000};  // m
// The response ratio is shown at the grid distances nearest these (m).
constexpr double kRatioDistances[] = {11, 95, 282, 1007, 2085, 3000};
constexpr double kRadToDegree = 57.29577951308232;
// Only the energies, weights and directions of the emissions are tallied, not their positions.
constexpr double kLbrfReferenceDensityForElectrons =
    0.0012;  // g/cm^3 (the lengths do not matter here)

struct MeanAndError {
  double mean = 0;
  double error = 0;  // standard error of the mean
  bool valid = false;
};

// Mean of the rounds with its standard error sqrt(sum (x - mean)^2 / (n - 1) / n). Values 1 and 3
// give mean 2, squared deviations 2 and error 1.
MeanAndError OverRounds(const std::vector<double>& v) {
  MeanAndError m;
  const double n = static_cast<double>(v.size());
  double sum = 0;
  for (double x : v) {
    // One round without a positive dose makes the whole result invalid, because ConeDoseAt reports
    // a missing value as 0 and averaging that in would bias the mean. The negated test also
    // catches NaN.
    if (!(x > 0)) {
      return m;
    }
    sum += x;
  }
  m.mean = sum / n;
  double s2 = 0;
  for (double x : v) {
    s2 += (x - m.mean) * (x - m.mean);
  }
  // A single round has no spread, so its error is given as 0 instead of dividing by zero.
  m.error = v.size() > 1 ? std::sqrt(s2 / (n - 1) / n) : 0.0;
  m.valid = true;
  return m;
}

// Nearest by ratio, not by difference: for x = 100 and grid distances 60 and 145 it takes 145
// (|ln| 0.37 against 0.51), although 60 is closer in metres. A tie keeps the smaller index.
std::size_t NearestDistance(const ResponseTable& t, double x) {
  std::size_t best = 0;
  for (std::size_t k = 1; k < t.distances.size(); ++k) {
    if (std::fabs(std::log(t.distances[k] / x)) < std::fabs(std::log(t.distances[best] / x))) {
      best = k;
    }
  }
  return best;
}

[[nodiscard]] bool ReadRounds(const std::vector<std::string>& paths,
                              std::vector<ResponseTable>& rounds, std::string& error) {
  // rounds[i] belongs to paths[i]; the report relies on this when it names the files and the first
  // round's provenance.
  rounds.assign(paths.size(), ResponseTable{});
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!ReadResponseTable(paths[i], rounds[i])) {
      error = "cannot read " + paths[i] + ".";
      return false;
    }
  }
  return true;
}

// Probability of the angular density (1 - b^2) / (2 (1 - b mu)^2) between
// the cosines lo and hi: its cumulative (1 - b^2) / (2b) (1 / (1 - b mu) - 1 / (1 + b)).
double AngularProbability(double b, double lo, double hi) {
  // The closed form below divides by 2b. As b goes to 0 the density becomes the isotropic 1/2,
  // whose integral is half the cosine interval.
  if (b < 1e-9) {
    return 0.5 * (hi - lo);
  }
  // F(-1) is 0 and F(1) is 1, so adjoining bands that cover 0 to 180 degrees have probabilities
  // adding up to 1.
  auto F = [b](double mu) {
    return (1.0 - b * b) / (2.0 * b) * (1.0 / (1.0 - b * mu) - 1.0 / (1.0 + b));
  };
  return F(hi) - F(lo);
}

constexpr std::size_t kPhotonBandCount = sizeof kPhotonBands / sizeof kPhotonBands[0];
// The angle array holds edges, so five entries make four bands, while each entry of kPhotonBands
// is a threshold of its own.
constexpr std::size_t kAngleBandCount = sizeof kAngleBands / sizeof kAngleBands[0] - 1;

std::size_t AngleBand(double mu) {
  // Rounding in the rotated direction can leave a cosine just beyond 1, where acos would return
  // NaN; hence the clamp.
  const double deg = std::acos(std::clamp(mu, -1.0, 1.0)) * kRadToDegree;
  std::size_t a = 0;
  // A band includes its lower edge: 30 degrees falls in band 1. The limit on a keeps 180 degrees
  // in the last band.
  while (a + 1 < kAngleBandCount && deg >= kAngleBands[a + 1]) {
    ++a;
  }
  return a;
}

// The tables split by source energy, grouped by energy (in the order of their energies),
// each group's rounds merged, and the merged groups assembled into one table.
struct Rounds {
  // Every table here holds a single energy, so its energy index is 0 whatever the outer index is.
  std::vector<std::vector<ResponseTable>> byEnergy;  // [energy][round]
  ResponseTable merged;
};

// The part of a table at its energy index e.
ResponseTable EnergyPart(const ResponseTable& t, std::size_t e) {
  ResponseTable part = t;
  part.energies = {t.energies[e]};
  // Values are stored energy by energy, n to each. With 3 angles and 4 distances, energy index 1
  // owns entries 12 to 23.
  const std::size_t n = t.angles.size() * t.distances.size();
  const auto from = static_cast<std::ptrdiff_t>(e * n);
  const auto to = static_cast<std::ptrdiff_t>((e + 1) * n);
  part.value.assign(t.value.begin() + from, t.value.begin() + to);
  part.relativeError.assign(t.relativeError.begin() + from, t.relativeError.begin() + to);
  part.singleScattered.assign(t.singleScattered.begin() + from, t.singleScattered.begin() + to);
  return part;
}

// Splits every table into single-energy pieces first, so one file may carry several energies and
// the rounds of an energy may be spread over files. Pieces of equal energy count as separate
// rounds of it.
[[nodiscard]] bool GroupRounds(const std::vector<ResponseTable>& tables, Rounds& out,
                               std::string& error) {
  std::vector<ResponseTable> pieces;
  for (const ResponseTable& t : tables) {
    for (std::size_t e = 0; e < t.energies.size(); ++e) {
      pieces.push_back(EnergyPart(t, e));
    }
  }
  std::vector<double> energies;
  for (const ResponseTable& t : pieces) {
    // Energies are matched exactly, so two values that differ in the last digit would become two
    // groups.
    if (std::find(energies.begin(), energies.end(), t.energies[0]) == energies.end()) {
      energies.push_back(t.energies[0]);
    }
  }
  // The report indexes byEnergy with the energy index of the merged table, so both must follow the
  // same order.
  std::sort(energies.begin(), energies.end());
  out.byEnergy.assign(energies.size(), {});
  for (const ResponseTable& t : pieces) {
    const std::size_t e = static_cast<std::size_t>(
        std::find(energies.begin(), energies.end(), t.energies[0]) - energies.begin());
    out.byEnergy[e].push_back(t);
  }
  std::vector<ResponseTable> merged(energies.size());
  for (std::size_t e = 0; e < energies.size(); ++e) {
    // Rounds of one energy whose angles or distances differ are rejected here, with the message
    // from MergeRounds.
    if (!MergeRounds(out.byEnergy[e], merged[e], error)) {
      return false;
    }
  }
  return AssembleResponseTables(merged, out.merged, error);
}

}  // namespace

bool CompareElectronEmission(const std::string& dataFolder, double T, int tracks,
                             ElectronEmissionBands& out, std::string& error) {
  AirData air;
  ElectronData electrons;
  if (!LoadAirData(dataFolder, kTableMinEnergy, kTableMaxEnergy, kTableNodesPerDecade, air,
                   error) ||
      !LoadElectronData(dataFolder, electrons, error)) {
    return false;
  }
  out.T = T;
  out.startingPoint.assign(kPhotonBandCount, std::vector<double>(kAngleBandCount, 0.0));
  // Copies the zeroed bands before the formula fills startingPoint, because the track loop below
  // only adds to them.
  out.condensedHistory = out.startingPoint;
  // Starting point: intensity 2 Y (1 - k/T) dk above the band's lower end
  // (and above the lowest transported photon energy), times the angular
  // probability of each band.
  const double Y = air.RadiationYield(T);
  const double b = BremsstrahlungAngularParameter(air, T);
  for (std::size_t p = 0; p < kPhotonBandCount; ++p) {
    const double k0 = std::max(kPhotonBands[p], kBremsstrahlungMinPhotonEnergy);
    // The integral of 2 Y (1 - k/T) from k0 to T is Y (T - k0)^2 / T. For T = 2 and k0 = 1 this is
    // 0.5 Y, a quarter of the total Y T = 2 Y. A band that begins at or above T gets nothing.
    const double energy = k0 < T ? Y * (T - k0) * (T - k0) / T : 0.0;
    for (std::size_t a = 0; a < kAngleBandCount; ++a) {
      // The cosine falls as the angle grows, so the band's outer edge gives the lower limit.
      const double lo = std::cos(kAngleBands[a + 1] / kRadToDegree);
      const double hi = std::cos(kAngleBands[a] / kRadToDegree);
      out.startingPoint[p][a] = energy * AngularProbability(b, lo, hi);
    }
  }
  // Condensed history: each track's weighted photons, their directions drawn
  // about the electron's direction where they are emitted.
  RandomState r = SeedRandomState(20261225, static_cast<std::uint64_t>(T * 1000.0));
  // The electron starts along +z, so the z component of a photon's direction is directly the
  // cosine of the angle that AngleBand needs.
  const double u0[3] = {0, 0, 1};
  const int emissions = 4;
  ElectronTrack track;
  for (int n = 0; n < tracks; ++n) {
    FollowElectronTrack(electrons, kLbrfReferenceDensityForElectrons, T, u0, r, track);
    for (int m = 0; m < emissions; ++m) {
      TrackEmission e;
      // Photons not drawn after a failed sampling add no energy, yet they still count in the
      // divisor below, so the result remains an average over all tracks.
      if (!SampleTrackEmission(track, r, e)) {
        break;
      }
      // A copy of the electron's direction at the point of emission, which is then turned by the
      // sampled photon angle.
      double u[3] = {e.axis[0], e.axis[1], e.axis[2]};
      RotateDirection(u, SampleBremsstrahlungCosine(e.b, r), r);
      const std::size_t a = AngleBand(u[2]);
      // The photon bands are cumulative: a photon of 1.2 MeV counts in the rows 0.05, 0.5 and 1.0
      // but not in 2.0, just as the formula above integrates from each lower end up to T.
      for (std::size_t p = 0; p < kPhotonBandCount; ++p) {
        if (e.energy >= kPhotonBands[p]) {
          out.condensedHistory[p][a] +=
              e.weight * e.energy / (static_cast<double>(tracks) * emissions);
        }
      }
    }
  }
  return true;
}

bool MergeRounds(const std::vector<ResponseTable>& rounds, ResponseTable& merged,
                 std::string& error) {
  if (rounds.empty()) {
    error = "no rounds to merge.";
    return false;
  }
  // The first round supplies the grid, the provenance and the array sizes; its values are cleared
  // so that the loop can add every round alike.
  merged = rounds[0];
  const double n = static_cast<double>(rounds.size());
  std::vector<double> variance(merged.value.size(), 0.0);
  std::fill(merged.value.begin(), merged.value.end(), 0.0);
  std::fill(merged.singleScattered.begin(), merged.singleScattered.end(), 0.0);
  for (const ResponseTable& t : rounds) {
    // The sums below pair entries by index alone, which means nothing unless the grids are
    // identical.
    if (t.energies != merged.energies || t.angles != merged.angles ||
        t.distances != merged.distances) {
      error = "the rounds have different grids.";
      return false;
    }
    for (std::size_t i = 0; i < t.value.size(); ++i) {
      merged.value[i] += t.value[i] / n;
      merged.singleScattered[i] += t.singleScattered[i] / n;
      // The rounds have equal weight and their absolute errors add in quadrature. Two rounds of
      // value 10 with 10% each contribute 0.5 and 0.5, which gives 0.71 on a mean of 10, or 7.1%.
      const double s = t.value[i] * t.relativeError[i] / n;
      variance[i] += s * s;
    }
  }
  for (std::size_t i = 0; i < merged.value.size(); ++i) {
    merged.relativeError[i] = merged.value[i] > 0 ? std::sqrt(variance[i]) / merged.value[i] : 0;
  }
  return true;
}

double ConeDoseAt(const ResponseTable& table, std::size_t e, double halfAngle, double x) {
  const std::vector<double>& d = table.distances;
  // Finds the pair of distances around x. The search stops at the last pair, so k + 1 exists as
  // long as the table has two distances or more; an x outside the grid is extrapolated from the
  // end pair.
  std::size_t k = 0;
  while (k + 2 < d.size() && d[k + 1] < x) {
    ++k;
  }
  const SourceGeometry cone = UpwardCone(halfAngle);
  const double D0 = TableDirectionIntegral(table, e, k, cone);
  const double D1 = TableDirectionIntegral(table, e, k + 1, cone);
  // The logarithms below need positive doses. The 0 returned here is what OverRounds recognises as
  // a round without a value.
  if (!(D0 > 0) || !(D1 > 0)) {
    return 0.0;
  }
  // A straight line in ln D against ln x is a power law. Between 100 and 400 m, x = 200 gives f =
  // 0.5, so doses 9 and 1 yield 3, their geometric mean.
  const double f = std::log(x / d[k]) / std::log(d[k + 1] / d[k]);
  return std::exp(std::log(D0) + f * (std::log(D1) - std::log(D0)));
}

// The options are bound by reference, so `options` must still exist when the command line is
// parsed.
void AddElectronComparisonOptions(CLI::App& app, ElectronComparisonOptions& options) {
  app.add_option("--starting-point", options.startingPoint,
                 "response tables simulated with --electrons starting-point, one per round")
      ->required();
  app.add_option("--condensed-history", options.condensedHistory,
                 "the same rounds simulated with --electrons condensed-history")
      ->required();
  app.add_option("--out", options.out, "comparison written")->required();
  app.add_option("--data", options.dataFolder, "folder of the air and electron data")
      ->capture_default_str();
  app.add_option("--tracks", options.tracks,
                 "condensed-history tracks per electron energy of the emission comparison")
      ->capture_default_str();
}

int CompareElectronModels(const ElectronComparisonOptions& options) {
  std::vector<ResponseTable> a, b;
  Rounds ra, rb;
  std::string error;
  // All tables are read, grouped and merged before the output is opened, so bad input does not
  // overwrite an earlier comparison.
  if (!ReadRounds(options.startingPoint, a, error) ||
      !ReadRounds(options.condensedHistory, b, error) || !GroupRounds(a, ra, error) ||
      !GroupRounds(b, rb, error)) {
    std::fprintf(stderr, "talmero-lbrf electrons: %s\n", error.c_str());
    return 1;
  }
  const ResponseTable& ma = ra.merged;
  const ResponseTable& mb = rb.merged;
  // From here on one set of indices addresses both models' tables.
  if (ma.energies != mb.energies || ma.angles != mb.angles || ma.distances != mb.distances) {
    std::fprintf(stderr, "talmero-lbrf electrons: the two models' tables have different grids.\n");
    return 1;
  }
  std::FILE* out = std::fopen(options.out.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "talmero-lbrf electrons: cannot write %s.\n", options.out.c_str());
    return 1;
  }
  std::fprintf(out,
               "# Bremsstrahlung of secondary electrons: the emission along the electron's\n"
               "# condensed-history track (CH) against the thick-target emission at its starting\n"
               "# point (SP), %zu rounds of each per source energy.\n"
               "# SP first round: %s\n# CH first round: %s\n",
               ra.byEnergy[0].size(), a[0].provenance.c_str(), b[0].provenance.c_str());
  std::fprintf(out, "# Pieces (SP; CH):");
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::fprintf(out, " %s", options.startingPoint[i].c_str());
  }
  std::fprintf(out, ";");
  for (std::size_t i = 0; i < b.size(); ++i) {
    std::fprintf(out, " %s", options.condensedHistory[i].c_str());
  }
  std::fprintf(out,
               "\n#\n# 0. What one electron emits: energy radiated (MeV per electron) into "
               "photons above each\n# energy, by angle to the electron's first direction; SP "
               "from its spectrum and angular\n# density, CH from %d tracks (seed 20261225) of "
               "4 weighted photons each.\n",
               options.tracks);
  for (double T : {2.0, 4.5, 9.0}) {
    ElectronEmissionBands bands;
    if (!CompareElectronEmission(options.dataFolder, T, options.tracks, bands, error)) {
      std::fprintf(stderr, "talmero-lbrf electrons: %s\n", error.c_str());
      std::fclose(out);
      return 1;
    }
    // The angle headings are fixed text and must be changed along with kAngleBands.
    std::fprintf(out,
                 "T = %g MeV        0-30 deg                 30-60 deg                60-90 deg    "
                 "            90-180 deg\n         k >   SP         CH           SP         CH     "
                 "      SP         CH           SP         CH\n",
                 T);
    for (std::size_t p = 0; p < kPhotonBandCount; ++p) {
      std::fprintf(out, "  %5.2f MeV", kPhotonBands[p]);
      for (std::size_t a = 0; a < kAngleBandCount; ++a) {
        std::fprintf(out, " %10.3e %10.3e ", bands.startingPoint[p][a],
                     bands.condensedHistory[p][a]);
      }
      std::fprintf(out, "\n");
    }
  }
  std::fprintf(out, "#\n# 1. R(CH) / R(SP) of the merged rounds and its relative error (both "
                    "tables' errors\n# combined); columns are the grid distances (m).\n");
  for (std::size_t e = 0; e < ma.energies.size(); ++e) {
    std::fprintf(out, "E = %g MeV\n    phi", ma.energies[e]);
    std::vector<std::size_t> ks;
    for (double x : kRatioDistances) {
      // The heading shows the grid distance actually found, not the one asked for.
      ks.push_back(NearestDistance(ma, x));
      std::fprintf(out, " %15.0f", ma.distances[ks.back()]);
    }
    std::fprintf(out, "\n");
    for (std::size_t ang = 0; ang < ma.angles.size(); ++ang) {
      std::fprintf(out, "  %5.1f", ma.angles[ang]);
      for (std::size_t k : ks) {
        const std::size_t i = ma.Index(e, ang, k);
        if (ma.value[i] > 0 && mb.value[i] > 0) {
          // The relative error of a ratio of independent values is the quadratic sum of theirs: 3%
          // and 4% give 5%.
          const double s = std::hypot(ma.relativeError[i], mb.relativeError[i]);
          std::fprintf(out, " %8.3f +-%4.1f%%", mb.value[i] / ma.value[i], 100 * s);
        } else {
          std::fprintf(out, " %15s", "-");
        }
      }
      std::fprintf(out, "\n");
    }
  }
  std::fprintf(out,
               "#\n# 2. Silo doses: (1/4 pi) x the integral of R over the upward cone of the silo "
               "(half-angle\n# atan(radius / depth of the source below the rim)), the detector "
               "level with the source\n# (rad per source photon, air 0.0012 g/cm3, ln R linear in "
               "phi between the table's angles,\n# ln D linear in ln x between its distances); "
               "each model's mean over the rounds with the\n# standard error of that mean from "
               "their spread, and the ratio CH / SP with both errors combined.\n");
  for (std::size_t e = 0; e < ma.energies.size(); ++e) {
    for (const Silo& silo : kSilos) {
      const double halfAngle = std::atan(silo.radius / silo.depth) * kRadToDegree;
      std::fprintf(out,
                   "E = %g MeV, %s (radius %g m, source %g m below the rim, cone %.2f deg)\n"
                   "   x (m)     D SP (rad)        D CH (rad)        CH / SP\n",
                   ma.energies[e], silo.name, silo.radius, silo.depth, halfAngle);
      for (double x : kSiloDistances) {
        // The dose is computed for each round separately, so the spread between rounds gives its
        // error directly, without assumptions about how the errors of neighbouring table entries
        // are related.
        std::vector<double> da, db;
        for (const ResponseTable& t : ra.byEnergy[e]) {
          da.push_back(ConeDoseAt(t, 0, halfAngle, x));
        }
        for (const ResponseTable& t : rb.byEnergy[e]) {
          db.push_back(ConeDoseAt(t, 0, halfAngle, x));
        }
        const MeanAndError A = OverRounds(da);
        const MeanAndError B = OverRounds(db);
        if (!A.valid || !B.valid) {
          std::fprintf(out, "  %6.0f   (a round has no value)\n", x);
          continue;
        }
        // A valid mean is positive, so these divisions are defined.
        const double sa = A.error / A.mean;
        const double sb = B.error / B.mean;
        std::fprintf(out, "  %6.0f   %.4e +-%4.1f%%  %.4e +-%4.1f%%  %6.3f +-%4.1f%%\n", x, A.mean,
                     100 * sa, B.mean, 100 * sb, B.mean / A.mean, 100 * std::hypot(sa, sb));
      }
    }
  }
  std::fclose(out);
  return 0;
}

}  // namespace talmero::lbrf
