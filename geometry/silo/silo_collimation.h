// The collimation of the silo: the cone of directions that leave through its
// open top, by the cosine of its half-angle and its solid angle. The checks,
// the integration and the report all use these two values.
#pragma once

#include <cmath>

namespace talmero {

// Cosine of the cone's half-angle for the source Hs (m) below the top of a
// silo of inner radius R (m).
[[nodiscard]] inline double SiloConeCosine(double Hs, double R) {
  return Hs / std::sqrt(R * R + Hs * Hs);
}

// The solid angle (sr) of the cone. subtle: a radius too small against Hs
// rounds the cosine to 1 and the solid angle to 0 (or, with both squares
// underflowing, to a NaN), which no dose table can be divided by.
[[nodiscard]] inline double SiloCollimation(double Hs, double R) {
  const double pi = std::acos(-1.0);
  const double c = SiloConeCosine(Hs, R);
  return (1.0 - c) * pi * 2;
}

}  // namespace talmero
