// Once-scattered adjoint flux and its moments (see the header). The ray
// integral is the first-collision quadrature of the Monte Carlo with the
// scattering angle as variable (the 1/L^2 peak at the source disappears), with
// a general response in place of the air dose.
#include "once_collided.h"

#include <algorithm>
#include <cmath>

#include "legendre.h"
#include "parallel_for.h"
#include "transport/graded_panels.h"
#include "transport/once_scattered_integrand.h"

namespace talmero::lbrf::adjoint {
namespace {

// The quadrature over the scattering angle on [phi, upper], divided by h.
double RayIntegral(const PhysicsTables& t, const FluenceResponse& f, double E, double phi, double x,
                   int panelsPerSide, double upper) {
  const double h = x * std::sin(phi);
  return IntegrateOnTwoSidedPanels(
             phi, upper, panelsPerSide,
             [&](double theta) { return OnceScatteredIntegrand(t, E, x, phi, theta, f); }) /
         h;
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
