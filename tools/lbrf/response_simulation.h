// The simulate step as a library call: for every source energy, the
// first-collision quadrature plus the Monte Carlo of later collisions and
// secondaries, on one rectangular grid of energies, beam angles and
// distances, gathered into a ResponseTable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lbrf/response_table.h"
#include "transport/electron_data.h"
#include "transport/response/dose_quantity.h"

namespace talmero::lbrf {

struct SimulationOptions {
  std::string dataFolder = "data/xs";
  std::vector<double> energies;   // MeV; empty: both coefficient grids
  std::vector<double> angles;     // degrees; empty: union of both angle grids
  std::vector<double> distances;  // m; empty: DefaultDistances()
  std::size_t histories = 45000;  // per energy (the full run)
  // Source energies up to moreHistoriesEnergy (MeV) run moreHistoriesFactor
  // times the histories: there the reach of the precise values is shortest.
  double moreHistoriesEnergy = 0;
  double moreHistoriesFactor = 1;
  std::size_t chunkSize = 250;
  double seconds = 0;  // time budget of the whole run, 0 for none
  int threads = 1;
  std::uint64_t seed = 20261222;
  bool bremsstrahlung = true;
  ElectronModel electrons = ElectronModel::kStartingPoint;  // what secondary electrons emit
  bool analogFirstCollision = false;
  double maxMeanFreePaths = 30;  // distances beyond this many mean free paths of E are not scored
  // Averaging radius of the ring detectors: sphereFraction times the
  // distance, at most sphereMeanFreePaths mean free paths of the scattering
  // photon.
  double sphereFraction = 0.01;
  double sphereMeanFreePaths = 0.1;
  double splitShellMeanFreePaths = 2.0;  // radial splitting shell width (0: off)
  double pathStretching = 0;             // exponential transform parameter (0: off)
  bool detectorRoulette = false;         // split photons play roulette for inner detectors
  // Next-event roulette by contribution against the target
  // scoreRouletteTarget * (R1 + first-collision annihilation) of each
  // detector (0: off).
  double scoreRouletteTarget = 0;
  double bremsstrahlungRouletteFraction = 0;  // emission roulette of bremsstrahlung (0: off)
  bool annihilationByQuadrature = false;      // first-collision annihilation photons by quadrature
  int maxScatterings = 0;                     // validation: see TransportSettings
  bool progress = false;
  // The quantity scored (the fluence-to-quantity response function) and the
  // folder of the ICRP tables it is read from when it is not air dose.
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::string conversionFolder = "data/conversion";
  // Validation: only photons arriving with energy in [windowLow, windowHigh)
  // MeV are scored (one bin of the spectrum at the detector); windowHigh 0:
  // all of them.
  double windowLow = 0;
  double windowHigh = 0;
};

struct SimulationExtras {
  std::vector<double> analogFirst, analogFirstError;  // like table.value, when asked for
  std::vector<double> monteCarlo;                     // Monte Carlo part of table.value
  std::vector<std::size_t> histories;                 // per energy
  std::vector<double> seconds;                        // per energy
};

// Histories run at a source energy.
std::size_t HistoriesAt(const SimulationOptions& options, double energy);

std::vector<double> DefaultEnergies();
std::vector<double> DefaultAngles();
// count distances log-spaced from 1 m to 3000 m.
std::vector<double> DefaultDistances(int count = 45);

[[nodiscard]] bool SimulateResponse(const SimulationOptions& options, ResponseTable& table,
                                    SimulationExtras& extras, std::string& error);

}  // namespace talmero::lbrf
