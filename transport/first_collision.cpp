// Quadrature of the once-scattered response along the beam (see the header).
#include "transport/first_collision.h"

#include <cmath>

#include "transport/graded_panels.h"
#include "transport/once_scattered_integrand.h"
#include "transport/ring_detectors.h"

namespace talmero::lbrf {
namespace {

// The absorbed dose in air per unit fluence at energy e.
double AirDoseFactor(const AirData& air, double e) {
  return air.At(air.doseFactor, air.Locate(e));
}

}  // namespace

double FirstCollisionResponse(const PhysicsTables& t, double E, double phiDeg, double xCm,
                              int panelsPerSide) {
  const double phi = phiDeg * kPi / 180.0;
  // Perpendicular distance of the detector from the beam line. It divides the integral, so phiDeg
  // must lie strictly between 0 and 180 and xCm must not be zero.
  const double h = xCm * std::sin(phi);
  const auto airDose = [&](double e) { return AirDoseFactor(t.air, e); };
  return IntegrateOnTwoSidedPanels(
             phi, kPi, panelsPerSide,
             [&](double theta) { return OnceScatteredIntegrand(t, E, xCm, phi, theta, airDose); }) /
         h;
}

double FirstCollisionAnnihilationResponse(const PhysicsTables& t, double E, double phiDeg,
                                          double xCm, int panelsPerSide) {
  const AirData& air = t.air;
  const EnergyNode n = air.Locate(E);
  const double pair = t.density * air.At(air.pair, n);
  // Without pair production at this energy there are no annihilation photons, and the quadrature
  // is skipped.
  if (!(pair > 0)) {
    return 0.0;
  }
  const double total = t.density * air.At(air.total, n);
  const EnergyNode na = air.Locate(kElectronMass);
  const double annihilationTotal = t.density * air.At(air.total, na);
  const double phi = phiDeg * kPi / 180.0;
  const double h = xCm * std::sin(phi);
  const double integral = IntegrateOnTwoSidedPanels(phi, kPi, panelsPerSide, [&](double theta) {
    const double sinT = std::sin(theta);
    // Towards theta = pi the path to the detector grows without limit and its attenuation goes to
    // zero, so zero is returned instead of dividing by a vanishing sine.
    if (sinT <= 0) {
      return 0.0;
    }
    // Depth along the beam at which the angle to the detector is theta; the remaining path is h /
    // sinT. It is 0 at theta = phi. For phi = 90 degrees, xCm = 100 and theta = 135 degrees, s is
    // 100 and the path about 141.
    const double s = xCm * std::cos(phi) - h * std::cos(theta) / sinT;
    return std::exp(-total * s - annihilationTotal * h / sinT);
  });
  // Two photons per pair, isotropic: 2 / (4 pi) per steradian.
  return 2.0 * pair / (4.0 * kPi) * air.At(air.doseFactor, na) * integral / h;
}

}  // namespace talmero::lbrf
