// Quadrature over the cosine of a scattering angle for densities that may be
// sharply forward-peaked (Klein-Nishina at high energy, coherent scattering):
// composite 4-point Gauss-Legendre in the variable ln(1 - mu).
#pragma once

#include <cmath>

namespace talmero::lbrf {

// Integral of f(mu) over mu in [-1, 1]; the piece with 1 - mu below 1e-14 is left out.
template <typename F> double IntegrateOverCosine(F f, int panels = 600) {
  static constexpr double kNode[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                      0.8611363115940526};
  static constexpr double kWeight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                        0.3478548451374538};
  const double lo = std::log(1e-14);
  const double hi = std::log(2.0);
  const double h = (hi - lo) / panels;
  double sum = 0;
  for (int p = 0; p < panels; ++p) {
    const double mid = lo + (p + 0.5) * h;
    for (int k = 0; k < 4; ++k) {
      const double oneMinusMu = std::exp(mid + 0.5 * h * kNode[k]);
      sum += 0.5 * h * kWeight[k] * f(1.0 - oneMinusMu) * oneMinusMu;
    }
  }
  return sum;
}

// Shape of the Klein-Nishina cross section in cos(theta) (up to r_e^2/2):
// k^2 (k + 1/k - sin^2 theta), k = E'/E, alpha = E / m c^2.
inline double KleinNishinaShape(double alpha, double mu) {
  const double k = 1.0 / (1.0 + alpha * (1.0 - mu));
  return k * k * (k + 1.0 / k - 1.0 + mu * mu);
}

}  // namespace talmero::lbrf
