// Photon interaction and dosimetry data of dry air for the transport: the
// XCOM element cross sections combined by mass fraction, the mass
// energy-absorption coefficient and the electron radiation yield, read once
// from the data folder and tabulated on a fine logarithmic energy grid so
// that a lookup is one logarithm and a linear interpolation.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace talmero::lbrf {

// Dry air (near sea level), fraction by weight (Hubbell and Seltzer, NISTIR 5632, Table 2).
struct AirElement {
  int Z;
  double massFraction;
  const char* xcomFile;
};
inline constexpr std::array<AirElement, 4> kDryAir = {{
    {6, 0.000124, "MDATX3.006"},
    {7, 0.755268, "MDATX3.007"},
    {8, 0.231781, "MDATX3.008"},
    {18, 0.012827, "MDATX3.018"},
}};
// N_A * 1e-24: barns per atom to cm^2/g times the atomic weight (the XCOM value).
inline constexpr double kAvogadroBarn = 0.60221367;
inline constexpr double kElectronMass = 0.51099895;         // MeV
inline constexpr double kMevPerGramToRad = 1.602176634e-8;  // rad per (MeV/g)

// One XCOM element file: energies (MeV) and the partial cross sections (b/atom).
struct XcomElement {
  int Z = 0;
  double atomicWeight = 0;
  std::vector<double> energy;
  std::vector<double> coherent, incoherent, photoelectric, pairNuclear, pairElectron;
};

[[nodiscard]] bool ReadXcomElement(const std::string& path, XcomElement& element);

// Log-log interpolation in a table with increasing x; linear where a bracketing
// value is zero (pair production at its thresholds). Clamped outside the table.
double InterpolateLogLog(const std::vector<double>& x, const std::vector<double>& y, double xq);

// Position of an energy on the fine grid: lower node and fraction.
struct EnergyNode {
  int i = 0;
  double f = 0;
};

// The fine-grid tables, all mass coefficients in cm^2/g.
struct AirData {
  double lnEmin = 0;  // first node, ln MeV
  double dlnE = 0;    // node spacing in ln E
  int count = 0;
  std::vector<double> coherent, incoherent, photoelectric, pair, total;
  std::vector<double> energyAbsorption;  // mu_en/rho
  std::vector<double> doseFactor;        // E * mu_en/rho * 1.602e-8: rad per photon/cm^2
  std::vector<double> minTotalBelow;     // smallest total at or below each node's energy
  // Largest dose factor over the energies a photon of each node's energy can
  // have after one incoherent scattering (E / (1 + 2 E / m c^2) to E), from
  // the nodes that bracket them: a bound for the next-event score.
  std::vector<double> maxDoseScattered;

  // ESTAR dry air: kinetic energy T (MeV), CSDA range (g/cm^2), radiation yield.
  std::vector<double> electronEnergy, electronRange, radiationYield;

  // mu_en/rho above 20 MeV comes from the interaction data; these record the join.
  double derivedEnergyAbsorptionAt20 = 0;
  double tabulatedEnergyAbsorptionAt20 = 0;

  EnergyNode Locate(double E) const;
  double At(const std::vector<double>& table, EnergyNode n) const {
    return table[static_cast<std::size_t>(n.i)] +
           n.f * (table[static_cast<std::size_t>(n.i) + 1] - table[static_cast<std::size_t>(n.i)]);
  }
  double RadiationYield(double T) const;
  double ElectronRange(double T) const;
};

// Reads the XCOM files, air_muen.txt and air_estar.txt from `folder` and fills
// the tables from Emin to Emax (MeV) with `perDecade` nodes per decade.
[[nodiscard]] bool LoadAirData(const std::string& folder, double Emin, double Emax, int perDecade,
                               AirData& air, std::string& error);

// Mean fraction of the photon energy given to the electron in Klein-Nishina scattering.
double KleinNishinaMeanTransferFraction(double E);

}  // namespace talmero::lbrf
