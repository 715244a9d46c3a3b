// Once-scattered adjoint flux and its moments (see the header). The ray
// integral is the first-collision quadrature of the Monte Carlo with the
// scattering angle as variable (the 1/L^2 peak at the source disappears), with
// a general response in place of the air dose.
#include "once_collided.h"

#include <algorithm>
#include <cmath>

#include "legendre.h"
#include "parallel_for.h"

namespace talmero::lbrf::adjoint {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGauss8Node[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                   0.9602898564975363};
constexpr double kGauss8Weight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                     0.1012285362903763};

// Integrand at scattering angle theta (everything but 1/h); x the distance, phi the direction
// angle.
double Integrand(const PhysicsTables& t, const FluenceResponse& f, double E, double x, double phi,
                 double theta) {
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
      std::exp(-total * L) * f(E);
  const double Ep = E * ComptonEnergyRatio(E / kElectronMass, mu);
  const EnergyNode np = air.Locate(Ep);
  const double incoherent =
      rho * air.At(air.incoherent, n) *
      IncoherentDensity(t.scattering, E, mu, air.At(t.scattering.incoherentNorm, n)) *
      std::exp(-rho * air.At(air.total, np) * L) * f(Ep);
  return beamSurvival * (coherent + incoherent) / (2.0 * kPi);
}

// The quadrature on [phi, upper] with panels graded towards both ends.
double RayIntegral(const PhysicsTables& t, const FluenceResponse& f, double E, double phi, double x,
                   int panelsPerSide, double upper) {
  const double h = x * std::sin(phi);
  const double span = upper - phi;
  std::vector<double> edges = {0.0};
  const double smallest = 1e-9;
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
             (Integrand(t, f, E, x, phi, mid - half * kGauss8Node[k]) +
              Integrand(t, f, E, x, phi, mid + half * kGauss8Node[k]));
    }
  }
  return sum / h;
}

}  // namespace

FluenceResponse AirDoseResponse(const PhysicsTables& t) {
  const AirData* air = &t.air;
  return [air](double E) { return air->At(air->doseFactor, air->Locate(E)); };
}

double OnceScatteredFlux(const PhysicsTables& t, const FluenceResponse& f, double E, double theta,
                         double r, int panelsPerSide) {
  return RayIntegral(t, f, E, theta, r, panelsPerSide, kPi);
}

OnceCollidedMoments ComputeOnceCollidedMoments(const PhysicsTables& t, const FluenceResponse& f,
                                               const std::vector<double>& nodes,
                                               const OnceCollidedOptions& o) {
  OnceCollidedMoments out;
  out.order = o.order;
  const double decades = std::log10(o.outermost / o.innermost);
  const int count = std::max(2, static_cast<int>(std::ceil(decades * o.radiiPerDecade)) + 1);
  for (int k = 0; k < count; ++k) {
    out.radius.push_back(o.innermost *
                         std::pow(o.outermost / o.innermost, static_cast<double>(k) / (count - 1)));
  }
  const int L = o.order;
  const std::size_t K = out.radius.size();
  out.value.assign(nodes.size() * K * static_cast<std::size_t>(L + 1), 0.0);
  // Directions: theta graded towards 0, where the flux of rays passing the
  // source diverges like 1 / sin(theta) (integrable against sin(theta) dtheta).
  // Panels of 8 points no wider than two half-waves of P_order.
  const double panel = o.directionPanel > 0 ? o.directionPanel : std::min(0.2, 2.0 * kPi / (L + 1));
  const Quadrature q = GradedGauss(0.0, kPi, 2e-4, panel);
  std::vector<double> legendre(q.x.size() * static_cast<std::size_t>(L + 1));
  for (std::size_t n = 0; n < q.x.size(); ++n) {
    LegendreValues(std::cos(q.x[n]), L, &legendre[n * static_cast<std::size_t>(L + 1)]);
  }
  ParallelFor(nodes.size() * K, o.threads, [&](std::size_t task) {
    const std::size_t j = task / K;
    const std::size_t k = task % K;
    const double E = nodes[j];
    const double r = out.radius[k];
    const double slowest = t.density * t.air.At(t.air.minTotalBelow, t.air.Locate(E));
    if (slowest * r > 80.0) {
      return;  // below exp(-80) of the response: nothing reaches here
    }
    double* m = &out.value[task * static_cast<std::size_t>(L + 1)];
    for (std::size_t n = 0; n < q.x.size(); ++n) {
      const double theta = q.x[n];
      const double h = r * std::sin(theta);
      // Beyond this scattering angle the path s + L exceeds r by more than 60
      // mean free paths at the least attenuated energy: negligible.
      const double upper =
          std::min(kPi, 2.0 * std::atan((r * (1.0 - std::cos(theta)) + 60.0 / slowest) / h));
      if (!(upper > theta)) {
        continue;
      }
      const double phi1 = RayIntegral(t, f, E, theta, r, o.panelsPerSide, upper);
      const double weight = 2.0 * kPi * std::sin(theta) * q.w[n] * phi1;
      const double* p = &legendre[n * static_cast<std::size_t>(L + 1)];
      for (int l = 0; l <= L; ++l) {
        m[l] += weight * p[l];
      }
    }
  });
  return out;
}

}  // namespace talmero::lbrf::adjoint
