// The Monte Carlo reference of a computed case (see the header).
#include "montecarlo/case_monte_carlo.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "montecarlo/monte_carlo.h"
#include "montecarlo/process_agreement.h"
#include "transport/electron_data.h"
#include "transport/secondary_electron.h"

namespace talmero::montecarlo {
namespace {

// The site's shield: the case's slab, transported as a slab of its
// material's density.
bool ShieldComposition(ShieldMaterial material, lbrf::MaterialComposition& out) {
  // Returns false and leaves `out` untouched when there is no shield, which the caller takes as no
  // slab to transport.
  switch (material) {
  case ShieldMaterial::kWater:
    out = lbrf::WaterComposition();
    return true;
  case ShieldMaterial::kConcrete:
    out = lbrf::OrdinaryConcreteComposition();
    return true;
  case ShieldMaterial::kIron:
    out = lbrf::IronComposition();
    return true;
  case ShieldMaterial::kLead:
    out = lbrf::LeadComposition();
    return true;
  case ShieldMaterial::kNone:
    break;
  }
  return false;
}

// The horizontal distance of each row's detector from the source: X of the
// wall and building rows, (Xd / N) J for the silo's, as its driver forms it.
std::vector<double> RowDistances(const CaseResult& result) {
  std::vector<double> X;
  const auto* silo = std::get_if<SiloGeometry>(&result.geometry);
  const std::size_t n = result.rows.size();
  for (std::size_t j = 0; j < n; ++j) {
    if (silo != nullptr) {
      // With Xd = 100 and four rows the distances are 25, 50, 75 and 100: the last row lies at Xd
      // itself, and none at the axis.
      X.push_back(silo->Xd / static_cast<double>(n) * static_cast<double>(j + 1));
    } else {
      X.push_back(result.rows[j].x.value_or(0.0));
    }
  }
  return X;
}

// Builds the description stored with the summary, for example "30 cm concrete walls, infinite
// air". It reads the settings again and not the prepared options, so its conditions must stay in
// step with those in AddMonteCarloReference.
std::string Configuration(const MonteCarloSettings& s, const CaseResult& result) {
  std::ostringstream line;
  if (s.wallMaterial == "black") {
    line << "black walls";
  } else {
    line << s.wallThickness << " cm " << s.wallMaterial << " walls";
  }
  if (s.ground) {
    line << ", ground of " << (s.groundComposition.empty() ? "soil" : s.groundComposition) << " at "
         << s.groundDensity << " g/cm^3, source " << s.sourceHeight << " m above it";
  } else {
    line << ", infinite air";
  }
  if (result.input.shieldMaterial != ShieldMaterial::kNone && result.input.shieldThickness > 0) {
    line << ", shield transported as a slab";
  }
  if (!s.bremsstrahlung) {
    // Electron tracks are mentioned only with bremsstrahlung on, since their data is loaded under
    // the same two conditions.
    line << ", no bremsstrahlung";
  } else if (s.electronTracks) {
    line << ", electrons on condensed-history tracks";
  }
  if (!s.weightWindow) {
    line << ", importance shells";
  }
  return line.str();
}

}  // namespace

// Reads "Z:fraction" items and scales the fractions to a sum of 1, so "8:3,14:1" gives 0.75 and
// 0.25. After a false return `out` may still hold the items before the bad one. A repeated Z is
// kept as a separate entry.
bool ParseElementFractions(const std::string& text, std::vector<std::pair<int, double>>& out) {
  out.clear();
  std::stringstream items(text);
  std::string item;
  double sum = 0;
  while (std::getline(items, item, ',')) {
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) {
      return false;
    }
    char* end = nullptr;
    const long Z = std::strtol(item.c_str(), &end, 10);
    // The number must end exactly at the colon, which refuses "8x:1". In ":1" nothing is parsed
    // and the end does sit at the colon, but Z is then 0 and fails the range test.
    if (end != item.c_str() + colon || Z < 1 || Z > 99) {
      return false;
    }
    const char* fraction = item.c_str() + colon + 1;
    const double w = std::strtod(fraction, &end);
    // The first test refuses an empty fraction, the second trailing text as in "8:1x", and the
    // negated comparison zero, negative values and NaN.
    if (end == fraction || *end != '\0' || !(w > 0)) {
      return false;
    }
    out.emplace_back(static_cast<int>(Z), w);
    sum += w;
  }
  if (out.empty()) {
    return false;
  }
  // Needs a pass of its own because the sum is known only after the last item.
  for (auto& [Z, w] : out) {
    w /= sum;
  }
  return true;
}

// Translates the settings into options, materials and a problem, runs the histories and attaches
// the summary. result.monteCarlo is assigned only at the very end, so every false return leaves it
// as it was.
bool AddMonteCarloReference(const MonteCarloSettings& settings, CaseResult& result,
                            std::string& error, const MonteCarloProgress& progress,
                            const ProcessSharing* processes, const BeamResponse& response) {
  MaterialChoice materials;
  MonteCarloOptions options;
  options.histories = settings.histories;
  options.seconds = settings.seconds;
  options.targetError = settings.targetError;
  options.threads = settings.threads;
  options.seed = settings.seed;
  options.weightWindow = settings.weightWindow;
  options.progress = progress;
  options.processes = processes;
  if (settings.wallMaterial != "black") {
    // Soil and air are refused by name before the lookup is tried. The lookup also fills
    // materials.wall, so it has to run even when only the name seems of interest.
    if (settings.wallMaterial == "soil" || settings.wallMaterial == "air" ||
        !lbrf::CompositionByName(settings.wallMaterial, materials.wall)) {
      error = "Unknown wall material " + settings.wallMaterial +
              " (black, concrete, water, iron or lead).";
      return false;
    }
    options.site.blackWalls = false;
    options.site.wallThickness = settings.wallThickness;
  }
  if (settings.ground) {
    options.site.ground = true;
    // Metres in the settings become centimetres for the site: 1.5 gives 150.
    options.site.sourceHeight = 100.0 * settings.sourceHeight;
    // An empty composition keeps the elements the ground already has in MaterialChoice; the
    // density below is replaced in either case.
    if (!settings.groundComposition.empty()) {
      std::vector<std::pair<int, double>> fractions;
      if (!ParseElementFractions(settings.groundComposition, fractions)) {
        error = "The ground composition " + settings.groundComposition +
                " is not a list Z:fraction,Z:fraction,...";
        return false;
      }
      materials.ground.name = "ground";
      // The preset elements must go first, or the given ones would be added to them.
      materials.ground.elements.clear();
      for (const auto& [Z, w] : fractions) {
        materials.ground.elements.push_back({Z, w});
      }
    }
    materials.ground.density = settings.groundDensity;
  } else {
    materials.ground.elements.clear();
  }
  if (options.site.blackWalls) {
    materials.wall.elements.clear();  // no wall data to read
  }
  const CaseData& input = result.input;
  // The thickness is tested first, so the shield material stays unset for a case without a slab.
  // The call fills materials.shield, whose density the next line needs.
  if (input.shieldThickness > 0 && ShieldComposition(input.shieldMaterial, materials.shield)) {
    // Dividing by the density turns mass per area into a length: 23.5 at a density of 2.35 gives
    // 10.
    options.site.shieldThickness = input.shieldThickness / materials.shield.density;
  }
  MonteCarloTables tables;
  const bool ready = PrepareMonteCarloTables(settings.dataFolder, settings.conversionFolder,
                                             result.settings.quantity, input.airDensity, materials,
                                             settings.bremsstrahlung, tables, error);
  // A failure here is not returned at once but passed through the agreement, so that this process
  // still takes part in it and all of them go on or stop together.
  if (!AgreeAllProcessesReady(processes, ready, error)) {
    return false;
  }
  if (settings.bremsstrahlung && settings.electronTracks) {
    lbrf::ElectronData electrons;
    const bool loaded = lbrf::LoadElectronData(settings.dataFolder, electrons, error);
    if (!AgreeAllProcessesReady(processes, loaded, error)) {
      return false;
    }
    // The tables take ownership of the electron data, so it lives as long as the run that uses it.
    tables.electrons = std::make_unique<lbrf::CondensedHistoryBremsstrahlung>(std::move(electrons));
  }
  MonteCarloProblem problem;
  problem.geometry = result.geometry;
  problem.rowX = RowDistances(result);
  problem.beamResponse = response;
  for (const DoseRow& row : result.rows) {
    // Pushed in row order, as are the distances in rowX, so one index means the same detector in
    // both.
    problem.lineBeamDose.push_back(row.dosePerPhoton);
  }
  for (std::int32_t g = 0; g < input.spectrum.groupCount; ++g) {
    problem.energies.push_back(input.spectrum.emid[g]);
    problem.frequencies.push_back(input.spectrum.frequency[g]);
  }
  const MonteCarloResult run = RunMonteCarlo(tables, problem, options);
  MonteCarloSummary summary{
      run.histories, run.seconds, settings.seed, Configuration(settings, result), {}};
  for (std::size_t k = 0; k < result.rows.size(); ++k) {
    // Relies on the run returning its rows in the order of result.rows, with at least as many
    // entries.
    const MonteCarloRow& r = run.rows[k];
    MonteCarloDose dose;
    dose.dosePerPhoton = r.dose;
    dose.relError = r.relError;
    dose.vov = r.vov;
    dose.converged = r.converged;
    dose.byOrigin = r.byOrigin;
    dose.uncollided = r.uncollided;
    summary.rows.push_back(dose);
  }
  result.monteCarlo = std::move(summary);
  return true;
}

}  // namespace talmero::montecarlo
