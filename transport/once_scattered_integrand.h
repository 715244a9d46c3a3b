// The integrand of the once-scattered line-beam response with the scattering
// angle theta as the variable: for the beam angle phi and distance x
// (h = x sin(phi)), the first collision at s = x cos(phi) - h cot(theta)
// scatters coherently or incoherently towards the detector at L = h / sin(theta),
//   exp(-mu_t s) sum_c mu_c p_c(cos theta) / (2 pi) exp(-mu_t(E'_c) L) f(E'_c),
// with f the detector's response per unit fluence. The quadrature over theta
// divides by h.
#pragma once

#include <cmath>

#include "transport/physics_tables.h"
#include "transport/ring_detectors.h"

namespace talmero::lbrf {

// The integrand above at energy E (MeV), distance x (cm), beam angle phi and
// scattering angle theta (radians); response(E') is f at the photon energy
// E' (MeV) after the scattering.
template <typename Response>
[[nodiscard]] double OnceScatteredIntegrand(const PhysicsTables& t, double E, double x, double phi,
                                            double theta, const Response& response) {
  const double h = x * std::sin(phi);
  const double sinT = std::sin(theta);
  if (sinT <= 0) {
    return 0;
  }
  const double s = x * std::cos(phi) - h * std::cos(theta) / sinT;
  const double L = h / sinT;
  const double mu = std::cos(theta);
  const AirData& air = t.air;
  const EnergyNode n = air.Locate(E);
  const double rho = t.density;
  const double total = rho * air.At(air.total, n);
  const double beamSurvival = std::exp(-total * s);
  if (beamSurvival == 0) {
    return 0;
  }
  const double coherent =
      rho * air.At(air.coherent, n) *
      CoherentDensity(t.scattering, E, mu, air.At(t.scattering.coherentNorm, n)) *
      std::exp(-total * L) * response(E);
  const double Ep = E * ComptonEnergyRatio(E / kElectronMass, mu);
  const EnergyNode np = air.Locate(Ep);
  const double incoherent =
      rho * air.At(air.incoherent, n) *
      IncoherentDensity(t.scattering, E, mu, air.At(t.scattering.incoherentNorm, n)) *
      std::exp(-rho * air.At(air.total, np) * L) * response(Ep);
  return beamSurvival * (coherent + incoherent) / (2.0 * kPi);
}

}  // namespace talmero::lbrf
