// Legendre polynomials and Gauss-Legendre rules for the discrete-ordinates
// solution: the angular quadrature of the sweep, the Legendre moments of the
// transfer kernels, and composite rules in an angle for integrands that are
// peaked towards one end (forward scattering at high energy).
#pragma once

#include <cmath>
#include <vector>

namespace talmero::lbrf::adjoint {

struct GaussRule {
  std::vector<double> node, weight;  // ascending nodes on [-1, 1], weights summing to 2
};

// n-point Gauss-Legendre rule (Newton iteration on the Legendre recurrence).
GaussRule GaussLegendre(int n);

// P_0(x) .. P_L(x) into p (size L + 1), by the three-term recurrence.
inline void LegendreValues(double x, int L, double* p) {
  p[0] = 1.0;
  if (L >= 1) {
    p[1] = x;
  }
  for (int l = 2; l <= L; ++l) {
    p[l] = ((2.0 * l - 1.0) * x * p[l - 1] - (l - 1.0) * p[l - 2]) / l;
  }
}

// Nodes and weights of a composite 8-point Gauss rule on [a, b], with panels
// that grow geometrically (factor 1.6) from `firstWidth` at a up to `maxWidth`
// and are uniform beyond: for integrands whose scale is small near a.
struct Quadrature {
  std::vector<double> x, w;
};
Quadrature GradedGauss(double a, double b, double firstWidth, double maxWidth);

}  // namespace talmero::lbrf::adjoint
