// Quadrature of the once-scattered response along the beam (see the header).
#include "first_collision.h"

#include <cmath>
#include <vector>

#include "ring_detectors.h"

namespace talmero::lbrf {
namespace {

// Computes the dose at a point from photons that interact once along a beam, integrating over the
// scattering angle instead of the position on the beam. Both public functions turn angle and
// distance into the perpendicular distance h from detector to beam, pass an integrand to the
// shared panel quadrature and divide the result by h. One covers coherent and incoherent
// scattering, the other annihilation photons.
constexpr double kGauss8Node[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                   0.9602898564975363};
constexpr double kGauss8Weight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                     0.1012285362903763};

// Scattered-dose integrand at scattering angle theta (everything but 1/h).
double Integrand(const PhysicsTables& t, double E, double x, double phi, double theta) {
  const double h = x * std::sin(phi);
  const double sinT = std::sin(theta);
  if (sinT <= 0) {
    return 0;
  }
  // The scattering point lies s along the beam and L from the detector. theta = phi gives s = 0,
  // and theta near pi sends s to infinity. With phi = 90 degrees and x = 100 cm, theta = 135
  // degrees gives s = 100 and L = 141.4. Because ds / L^2 = dtheta / h, no inverse-square factor
  // appears here.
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
      std::exp(-total * L) * air.At(air.doseFactor, n);
  // The Compton photon leaves with energy Ep, so attenuation over L and the dose factor are taken
  // at Ep, while the chance of interacting stays at E.
  const double Ep = E * ComptonEnergyRatio(E / kElectronMass, mu);
  const EnergyNode np = air.Locate(Ep);
  const double incoherent =
      rho * air.At(air.incoherent, n) *
      IncoherentDensity(t.scattering, E, mu, air.At(t.scattering.incoherentNorm, n)) *
      std::exp(-rho * air.At(air.total, np) * L) * air.At(air.doseFactor, np);
  // The densities are per unit cosine; 2 pi spreads them over azimuth to give a value per
  // steradian.
  return beamSurvival * (coherent + incoherent) / (2.0 * kPi);
}

// Integral over theta in [phi, pi] of f(theta), composite 8-point
// Gauss-Legendre on panels graded geometrically towards both ends.
template <typename F> double IntegrateOverScatteringAngle(double phi, int panelsPerSide, F f) {
  const double span = kPi - phi;
  // Panel edges as fractions of [phi, pi], geometric towards both ends.
  std::vector<double> edges = {0.0};
  const double smallest = 1e-9;
  // The ratio carries the edges from 1e-9 to 0.5 in panelsPerSide steps: 80 steps give about 1.28
  // per panel and 162 panels in all.
  const double ratio = std::pow(0.5 / smallest, 1.0 / panelsPerSide);
  for (int i = 0; i < panelsPerSide; ++i) {
    edges.push_back(smallest * std::pow(ratio, i));
  }
  edges.push_back(0.5);
  for (int i = panelsPerSide - 1; i >= 0; --i) {
    edges.push_back(1.0 - smallest * std::pow(ratio, i));
  }
  edges.push_back(1.0);
  double sum = 0;
  for (std::size_t p = 0; p + 1 < edges.size(); ++p) {
    const double a = phi + span * edges[p];
    const double b = phi + span * edges[p + 1];
    const double mid = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    for (int k = 0; k < 4; ++k) {
      sum += half * kGauss8Weight[k] *
             (f(mid - half * kGauss8Node[k]) + f(mid + half * kGauss8Node[k]));
    }
  }
  return sum;
}

}  // namespace

double FirstCollisionResponse(const PhysicsTables& t, double E, double phiDeg, double xCm,
                              int panelsPerSide) {
  const double phi = phiDeg * kPi / 180.0;
  // phiDeg must lie strictly between 0 and 180, since h is a divisor below.
  const double h = xCm * std::sin(phi);
  return IntegrateOverScatteringAngle(
             phi, panelsPerSide, [&](double theta) { return Integrand(t, E, xCm, phi, theta); }) /
         h;
}

double FirstCollisionAnnihilationResponse(const PhysicsTables& t, double E, double phiDeg,
                                          double xCm, int panelsPerSide) {
  const AirData& air = t.air;
  const EnergyNode n = air.Locate(E);
  const double pair = t.density * air.At(air.pair, n);
  if (!(pair > 0)) {
    return 0.0;
  }
  const double total = t.density * air.At(air.total, n);
  const EnergyNode na = air.Locate(kElectronMass);
  const double annihilationTotal = t.density * air.At(air.total, na);
  const double phi = phiDeg * kPi / 180.0;
  const double h = xCm * std::sin(phi);
  const double integral = IntegrateOverScatteringAngle(phi, panelsPerSide, [&](double theta) {
    const double sinT = std::sin(theta);
    if (sinT <= 0) {
      return 0.0;
    }
    // Same geometry as in Integrand, but the second leg is attenuated at the electron rest energy.
    const double s = xCm * std::cos(phi) - h * std::cos(theta) / sinT;
    return std::exp(-total * s - annihilationTotal * h / sinT);
  });
  // Two photons per pair, isotropic: 2 / (4 pi) per steradian.
  return 2.0 * pair / (4.0 * kPi) * air.At(air.doseFactor, na) * integral / h;
}

}  // namespace talmero::lbrf
