// Unit direction vectors of the transport: their length, their
// normalisation and their turn by a scattering angle, shared by the photon
// histories, the electron tracks and the Monte Carlo of a site.
#pragma once

#include <cmath>

#include "transport/random.h"

namespace talmero::lbrf {

[[nodiscard]] inline double Norm(const double* p) {
  return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

inline void Normalize(double* u) {
  const double n = Norm(u);
  u[0] /= n;
  u[1] /= n;
  u[2] /= n;
}

// Turns the unit vector u by the polar cosine mu about itself at a random
// azimuth (renormalised against rounding).
void RotateDirection(double* u, double mu, RandomState& r);

}  // namespace talmero::lbrf
