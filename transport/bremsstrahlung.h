// Bremsstrahlung of the secondary electrons (Compton recoil electrons, pair
// electrons and positrons) in a thick-target approximation: an electron of
// kinetic energy T radiates the fraction Y(T) of T (ESTAR radiation yield of
// air) at the point where it is set in motion, with the thick-target
// (Kramers) spectrum dI/dk = 2 Y (1 - k / T) (integral Y T), into directions spread
// about the electron's direction by the density
//   p(mu) = (1 - b^2) / (2 (1 - b mu)^2)   (mu: cosine to the electron direction),
// whose width sqrt(1 - b^2) is the natural angle m c^2 / (T + m c^2) combined
// with the multiple-scattering angle of the electron over a third of its CSDA
// range. The electron's own displacement is neglected.
#pragma once

#include "transport/air_data.h"
#include "transport/random.h"

namespace talmero::lbrf {

// Electrons below this kinetic energy radiate too little to matter (Y < 0.4 %).
inline constexpr double kBremsstrahlungMinElectronEnergy = 1.0;  // MeV
// Lowest bremsstrahlung photon energy transported (MeV).
inline constexpr double kBremsstrahlungMinPhotonEnergy = 0.05;
// Radiation length of dry air (g/cm^2).
inline constexpr double kAirRadiationLength = 36.62;

struct BremsstrahlungEmission {
  double number = 0;  // weight of the sampled photon per electron (photons per electron)
  double energy = 0;  // sampled photon energy (MeV)
  double b = 0;       // parameter of the angular density
};

// Samples one photon of the thick-target spectrum of an electron of kinetic
// energy T, drawn from the intensity spectrum and weighted to the number
// spectrum; false when T is too low.
[[nodiscard]] bool SampleBremsstrahlung(const AirData& air, double T, RandomState& r,
                                        BremsstrahlungEmission& out);

// Angular density per unit cosine about the electron direction.
inline double BremsstrahlungAngularDensity(double b, double mu) {
  const double q = 1.0 - b * mu;
  return (1.0 - b * b) / (2.0 * q * q);
}

// Parameter b of the angular density for an electron of kinetic energy T.
double BremsstrahlungAngularParameter(const AirData& air, double T);

// Inverse of the cumulative of the angular density.
double SampleBremsstrahlungCosine(double b, RandomState& r);

}  // namespace talmero::lbrf
