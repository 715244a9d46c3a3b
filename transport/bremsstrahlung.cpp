// Thick-target bremsstrahlung of the secondary electrons (see the header).
#include "transport/bremsstrahlung.h"

#include <algorithm>
#include <cmath>

namespace talmero::lbrf {

double BremsstrahlungAngularParameter(const AirData& air, double T) {
  const double total = T + kElectronMass;
  const double natural = kElectronMass / total;
  const double pBeta = (T * T + 2.0 * T * kElectronMass) / total;  // p c beta, MeV
  const double path = std::max(air.ElectronRange(T) / 3.0, 1e-6) / kAirRadiationLength;
  // Highland's plane angle, times sqrt(2) for the space angle.
  const double plane = 13.6 / pBeta * std::sqrt(path) * std::max(1.0 + 0.038 * std::log(path), 0.1);
  const double width2 = natural * natural + 2.0 * plane * plane;
  return width2 >= 1.0 ? 0.0 : std::sqrt(1.0 - width2);
}

bool SampleBremsstrahlung(const AirData& air, double T, RandomState& r,
                          BremsstrahlungEmission& out) {
  const double kmin = kBremsstrahlungMinPhotonEnergy;
  if (T < kBremsstrahlungMinElectronEnergy || T <= kmin) {
    return false;
  }
  const double Y = air.RadiationYield(T);
  // The photon energy is drawn from the intensity spectrum, density
  // 2 (T - k) / (T - kmin)^2 on [kmin, T] (inverse of its cumulative), so
  // that the photons that carry the energy are drawn often; `number` is the
  // weight of the drawn photon: the number spectrum 2Y (1 - k/T) / k over
  // that density, Y (T - kmin)^2 / (T k).
  const double k = T - (T - kmin) * std::sqrt(1.0 - UniformRandom(r));
  out.energy = std::max(k, kmin);
  out.number = Y * (T - kmin) * (T - kmin) / (T * out.energy);
  out.b = BremsstrahlungAngularParameter(air, T);
  return true;
}

double SampleBremsstrahlungCosine(double b, RandomState& r) {
  const double u = UniformRandom(r);
  if (b < 1e-6) {
    return 2.0 * u - 1.0;
  }
  // CDF(mu) = (1 - b^2)/(2b) (1/(1 - b mu) - 1/(1 + b)).
  const double inv = 1.0 / (1.0 + b) + 2.0 * b * u / (1.0 - b * b);
  return std::clamp((1.0 - 1.0 / inv) / b, -1.0, 1.0);
}

}  // namespace talmero::lbrf
