// What a condensed-history electron track in dry air looks up: the ESTAR
// collision and radiative stopping powers, the residual range of the
// continuous loss (collision plus the radiative loss into photons below the
// bremsstrahlung cut), the bremsstrahlung spectrum shape that splits the
// radiative stopping power over photon energy, and the transport cross section
// of elastic scattering that sets the multiple-scattering angle.
#pragma once

#include <string>
#include <vector>

namespace talmero::lbrf {

// Bremsstrahlung photons below this energy (MeV) are part of the continuous
// loss; above it they are emitted (the lowest photon energy the
// starting-point model transports).
inline constexpr double kElectronPhotonCut = 0.05;
// Electrons end their track below this kinetic energy (MeV): they can emit no
// photon above the cut.
inline constexpr double kElectronTrackCut = 0.05;

// Shape of the bremsstrahlung spectrum per unit photon energy, k dsigma/dk, of
// an electron of kinetic energy T: the Bethe-Heitler cross section in complete
// screening (Tsai, Rev. Mod. Phys. 46 (1974) 815, eq. 3.83 without its small
// (1 - y)/9 term), 4/3 - 4/3 y + y^2 with y = k / (T + m c^2), for 0 < k <= T.
// The radiative stopping power of ESTAR fixes its normalisation at every T,
// so only its shape in k is used.
double BremsstrahlungShape(double k, double T);
// Integrals of the shape over k (a to b) and of the shape over k divided by k.
double BremsstrahlungShapeIntegral(double a, double b, double T);
double BremsstrahlungShapeOverKIntegral(double a, double b, double T);

// What a secondary electron emits in the transport: the thick-target
// bremsstrahlung at the point where it is set in motion (bremsstrahlung.h),
// or the emission along its condensed-history track (electron_track.h).
enum class ElectronModel { kStartingPoint, kCondensedHistory };

struct ElectronData {
  // ESTAR rows: kinetic energy (MeV), collision and radiative stopping powers (MeV cm^2/g).
  std::vector<double> energy, collision, radiative;
  // Residual range of the continuous loss (g/cm^2) on a logarithmic grid of
  // kinetic energy from kElectronTrackCut, zero there.
  double lnT0 = 0, dlnT = 0;
  std::vector<double> range;

  double CollisionStoppingPower(double T) const;
  double RadiativeStoppingPower(double T) const;
  // Collision plus the radiative loss into photons below the cut (MeV cm^2/g).
  double ContinuousStoppingPower(double T) const;
  // Emitted photons above the cut per unit mass path (per g/cm^2), and the
  // energy they carry (MeV cm^2/g).
  double HardPhotonsPerMassPath(double T) const;
  double HardEnergyPerMassPath(double T) const;
  double ResidualRange(double T) const;          // g/cm^2
  double EnergyAtResidualRange(double r) const;  // inverse of ResidualRange
};

// Reads air_estar.txt from `folder` and builds the residual range.
[[nodiscard]] bool LoadElectronData(const std::string& folder, ElectronData& data,
                                    std::string& error);

// Inverse transport mean free path of elastic scattering in dry air (per
// g/cm^2) of an electron of kinetic energy T: the screened Rutherford (Wentzel)
// cross section with Z(Z + 1) for the atomic electrons and Moliere's
// screening parameter A = (chi_0^2 / 4)(1.13 + 3.76 (alpha Z / beta)^2),
// chi_0 = hbar / (p a), a = 0.88534 a_0 Z^-1/3; per atom
// sigma_1 = 2 pi Z (Z + 1) (r_e m c^2 / (p c beta))^2 (ln(1 + 1/A) - 1 / (1 + A)).
double ElasticTransportPerMassPath(double T);

// The relativistic factors of an electron of kinetic energy T.
double ElectronBeta(double T);

}  // namespace talmero::lbrf
