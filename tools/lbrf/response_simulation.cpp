// Assembly of the simulated line-beam response table (see the header).
#include "response_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/lbrf_grid.h"

#include "transport/energy_run.h"
#include "transport/first_collision.h"
#include "transport/physics_tables.h"
#include "transport/ring_detectors.h"
#include "transport/scored_quantity.h"

namespace talmero::lbrf {
namespace {

// Sorting comes first because std::unique drops only neighbouring equal values. Equality is exact,
// so 0.1 and a value differing in the last bit would both stay.
std::vector<double> SortedUnion(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

}  // namespace

// Energies up to and including moreHistoriesEnergy get the scaled count; the relative margin of
// 1e-9 keeps an energy equal to the limit on that side despite rounding. With 45000 histories and
// a factor of 4, such an energy runs 180000. The default limit of 0 gives every positive energy
// the plain count.
std::size_t HistoriesAt(const SimulationOptions& options, double energy) {
  if (energy > options.moreHistoriesEnergy * (1.0 + 1e-9)) {
    return options.histories;
  }
  const double n = std::round(static_cast<double>(options.histories) * options.moreHistoriesFactor);
  // A small factor can round the product to 0, so at least one history is kept.
  return std::max<std::size_t>(1, static_cast<std::size_t>(n));
}

// Joins the low and high coefficient grids. Widening float to double is exact, so an energy held
// as the same float in both grids compares equal and appears once.
std::vector<double> DefaultEnergies() {
  std::vector<double> v;
  for (float e : kLbrfLowEnergies) {
    v.push_back(static_cast<double>(e));
  }
  for (float e : kLbrfHighEnergies) {
    v.push_back(static_cast<double>(e));
  }
  return SortedUnion(v);
}

std::vector<double> DefaultAngles() {
  std::vector<double> v;
  for (float a : kLbrfLowAngles) {
    v.push_back(static_cast<double>(a));
  }
  for (float a : kLbrfHighAngles) {
    v.push_back(static_cast<double>(a));
  }
  return SortedUnion(v);
}

// Equal steps in the logarithm: for count 45 the exponent grows by ln(3000)/44, about 0.182, so
// each distance is about 1.2 times the one before, from 1 m at i = 0 to 3000 m at i = 44.
std::vector<double> DefaultDistances(int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) {
    v.push_back(std::exp(std::log(3000.0) * i / (count - 1)));
  }
  return v;
}

// Results are gathered in local objects and moved to the caller only at the end, so a failed load
// returns false with table and extras unchanged. The energies run one after another, each filling
// its own slice of the grid.
bool SimulateResponse(const SimulationOptions& options, ResponseTable& table,
                      SimulationExtras& extras, std::string& error) {
  PhysicsTables physics;
  // The order matters: ScoreQuantity works on the physics.air that BuildPhysicsTables fills, and
  // the short circuit skips it when the build fails.
  if (!BuildPhysicsTables(options.dataFolder, kLbrfReferenceDensity, physics, error) ||
      !ScoreQuantity(options.quantity, options.conversionFolder, physics.air, error)) {
    return false;
  }
  // Applied before any response is computed, so the quadrature and the Monte Carlo both see the
  // same restricted air data.
  if (options.windowHigh > 0) {
    RestrictToEnergyWindow(physics.air, options.windowLow, options.windowHigh);
  }
  // Declared at function scope because every energy's settings may point to it; it must outlive
  // the RunEnergy calls.
  ElectronData electronData;
  if (options.electrons == ElectronModel::kCondensedHistory &&
      !LoadElectronData(options.dataFolder, electronData, error)) {
    return false;
  }
  ResponseTable out;
  out.energies = options.energies.empty() ? DefaultEnergies() : options.energies;
  out.angles = options.angles.empty() ? DefaultAngles() : options.angles;
  out.distances = options.distances.empty() ? DefaultDistances() : options.distances;
  const std::size_t count = out.energies.size() * out.angles.size() * out.distances.size();
  // Distances beyond the scoring reach are never written below, so they keep these zeros.
  out.value.assign(count, 0.0);
  out.relativeError.assign(count, 0.0);
  out.singleScattered.assign(count, 0.0);
  SimulationExtras ex;
  ex.monteCarlo.assign(count, 0.0);
  if (options.analogFirstCollision) {
    ex.analogFirst.assign(count, 0.0);
    ex.analogFirstError.assign(count, 0.0);
  }
  const RingDetectors detectors =
      MakeRingDetectors(out.angles, out.distances, options.sphereFraction);
  const std::size_t nA = out.angles.size();
  const std::size_t nX = out.distances.size();
  std::size_t pieces = 0;
  for (double E : out.energies) {
    // Rounded up, so a partial last chunk counts as a piece: 45000 histories in chunks of 250 give
    // 180, and 45001 would give 181.
    pieces += (HistoriesAt(options, E) + options.chunkSize - 1) / options.chunkSize;
  }
  RunProgress progress(pieces);
  for (std::size_t e = 0; e < out.energies.size(); ++e) {
    const double E = out.energies[e];
    const double mfpCm =
        1.0 / (physics.density * physics.air.At(physics.air.total, physics.air.Locate(E)));
    std::size_t scored = 0;
    // Counts a leading run of distances and stops at the first one too far, so the distances must
    // be in increasing order. Every loop over k below relies on this prefix.
    while (scored < nX && detectors.distancesCm[scored] <= options.maxMeanFreePaths * mfpCm) {
      ++scored;
    }
    // Deterministic parts first: they also set the targets of the roulette by contribution.
    std::vector<double> single(nA * nX, 0.0), annihilation(nA * nX, 0.0);
    for (std::size_t a = 0; a < nA; ++a) {
      for (std::size_t k = 0; k < scored; ++k) {
        const std::size_t j = detectors.Index(a, k);
        single[j] = FirstCollisionResponse(physics, E, out.angles[a], detectors.distancesCm[k]);
        if (options.annihilationByQuadrature) {
          annihilation[j] = FirstCollisionAnnihilationResponse(physics, E, out.angles[a],
                                                               detectors.distancesCm[k]);
        }
      }
    }
    std::vector<double> targets;
    if (options.scoreRouletteTarget > 0) {
      // One target per detector, followed by one per distance that holds the smallest target over
      // all angles there. With a factor of 0.5 and deterministic sums of 3 and 5 at two angles,
      // the detector targets are 1.5 and 2.5 and the distance entry is 1.5. Unscored distances
      // stay 0.
      targets.assign(detectors.Count() + nX, 0.0);
      for (std::size_t k = 0; k < scored; ++k) {
        double least = 1e300;
        for (std::size_t a = 0; a < nA; ++a) {
          const std::size_t j = detectors.Index(a, k);
          targets[j] = options.scoreRouletteTarget * (single[j] + annihilation[j]);
          least = std::min(least, targets[j]);
        }
        targets[detectors.Count() + k] = least;
      }
    }
    EnergyRunConfig c;
    c.energy = E;
    c.histories = HistoriesAt(options, E);
    c.chunkSize = options.chunkSize;
    c.seed = options.seed;
    c.threads = options.threads;
    // The time budget is split evenly between energies: 600 s over 20 energies gives 30 s each. 0
    // leaves the run without a limit.
    c.seconds =
        options.seconds > 0 ? options.seconds / static_cast<double>(out.energies.size()) : 0;
    c.settings.bremsstrahlung = options.bremsstrahlung;
    c.settings.electronTracks =
        options.electrons == ElectronModel::kCondensedHistory ? &electronData : nullptr;
    c.settings.analogFirstCollision = options.analogFirstCollision;
    c.settings.scoredDistances = scored;
    c.settings.splitShellMeanFreePaths = options.splitShellMeanFreePaths;
    c.settings.sourceTotalAttenuation = 1.0 / mfpCm;
    c.settings.pathStretching = options.pathStretching;
    c.settings.detectorRoulette = options.detectorRoulette;
    c.settings.sphereMeanFreePaths = options.sphereMeanFreePaths;
    // Points into this iteration's vector, which stays alive until RunEnergy has returned.
    c.settings.scoreTarget = targets.empty() ? nullptr : &targets;
    c.settings.bremsstrahlungRouletteFraction = options.bremsstrahlungRouletteFraction;
    // The same option decides whether the quadrature term is filled above; both must agree, or
    // these photons would be counted twice or lost.
    c.settings.annihilationByQuadrature = options.annihilationByQuadrature;
    c.settings.maxScatterings = options.maxScatterings;
    // The farthest scored distance in shell widths, truncated: 29 mean free paths with shells of 2
    // give 14. The test on scored guards the index scored - 1, and the one on the width guards the
    // division.
    c.settings.maxShell = scored > 0 && options.splitShellMeanFreePaths > 0
                              ? static_cast<int>(detectors.distancesCm[scored - 1] / mfpCm /
                                                 options.splitShellMeanFreePaths)
                              : 0;
    if (options.progress) {
      char label[64];
      std::snprintf(label, sizeof label, "simulate %g MeV", E);
      c.progressLabel = label;
      c.progress = &progress;
    }
    EnergyRunResult mc;
    RunEnergy(physics, detectors, c, mc);
    ex.histories.push_back(mc.histories);
    ex.seconds.push_back(mc.seconds);
    for (std::size_t a = 0; a < nA; ++a) {
      for (std::size_t k = 0; k < scored; ++k) {
        // The table index includes the energy, while the detector index covers only angle and
        // distance, since the detectors are shared by all energies.
        const std::size_t i = out.Index(e, a, k);
        const std::size_t j = detectors.Index(a, k);
        out.singleScattered[i] = single[j];
        out.value[i] = single[j] + annihilation[j] + mc.mean[j];
        // Only the Monte Carlo part carries an error, taken here relative to the whole value. A
        // deterministic part of 7, a mean of 3 and an error of 0.3 give 0.03.
        out.relativeError[i] = out.value[i] > 0 ? mc.error[j] / out.value[i] : 0.0;
        // Includes the annihilation quadrature, so this is everything in the value except the
        // once-scattered part.
        ex.monteCarlo[i] = annihilation[j] + mc.mean[j];
        if (options.analogFirstCollision) {
          ex.analogFirst[i] = mc.firstMean[j];
          ex.analogFirstError[i] = mc.firstError[j];
        }
      }
    }
  }
  std::string more;
  if (options.moreHistoriesEnergy > 0 && options.moreHistoriesFactor != 1) {
    char text[96];
    std::snprintf(text, sizeof text, " (%g times that up to %g MeV)", options.moreHistoriesFactor,
                  options.moreHistoriesEnergy);
    more = text;
  }
  char stretch[64];
  std::snprintf(stretch, sizeof stretch, ", path stretching %g", options.pathStretching);
  std::string cheaper;
  if (options.scoreRouletteTarget > 0) {
    char text[96];
    std::snprintf(text, sizeof text, ", next-event roulette by contribution (target %g R1)",
                  options.scoreRouletteTarget);
    cheaper += text;
  }
  if (options.bremsstrahlungRouletteFraction > 0) {
    char text[96];
    std::snprintf(text, sizeof text, ", bremsstrahlung emission roulette (fraction %g)",
                  options.bremsstrahlungRouletteFraction);
    cheaper += text;
  }
  if (options.annihilationByQuadrature) {
    cheaper += ", first-collision annihilation by quadrature";
  }
  if (options.electrons == ElectronModel::kCondensedHistory) {
    cheaper += ", secondary electrons on condensed-history tracks";
  }
  char provenance[1024];
  // snprintf cuts the text at the buffer size instead of overrunning it. The quantity and the
  // window are appended to the string afterwards, outside that limit.
  std::snprintf(
      provenance, sizeof provenance,
      "talmero-lbrf simulate: dry air %.4f g/cm3, XCOM C N O Ar by mass fraction, xraylib S and F, "
      "seed %llu, %zu histories per energy%s in chunks of %zu%s, bremsstrahlung %s, distances "
      "scored "
      "to %g mean free paths, averaging radius %g x (at most %g mean free path), radial splitting "
      "every %g mean free paths%s%s%s",
      kLbrfReferenceDensity, static_cast<unsigned long long>(options.seed), options.histories,
      more.c_str(), options.chunkSize, options.seconds > 0 ? " (time-limited)" : "",
      options.bremsstrahlung ? "on" : "off", options.maxMeanFreePaths, options.sphereFraction,
      options.sphereMeanFreePaths, options.splitShellMeanFreePaths,
      options.detectorRoulette ? " with detector roulette" : "",
      options.pathStretching > 0 ? stretch : "", cheaper.c_str());
  out.provenance = provenance;
  // Air dose adds nothing, so a table without this phrase holds air dose.
  if (options.quantity != DoseQuantity::kAirDose) {
    out.provenance += ", scoring ";
    out.provenance += DoseQuantityDescription(options.quantity);
  }
  if (options.windowHigh > 0) {
    char window[128];
    std::snprintf(window, sizeof window, ", only photons arriving with %.9g to %.9g MeV",
                  options.windowLow, options.windowHigh);
    out.provenance += window;
  }
  table = std::move(out);
  extras = std::move(ex);
  return true;
}

}  // namespace talmero::lbrf
