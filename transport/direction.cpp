// The turn of a direction by a scattering angle at a random azimuth.
#include "transport/direction.h"

#include <algorithm>

namespace talmero::lbrf {

// Builds the turned vector from the old u, mu giving the part along it and sinT the part across it
// at azimuth phi.
void RotateDirection(double* u, double mu, RandomState& r) {
  constexpr double kTwoPi = 6.283185307179586;
  const double phi = kTwoPi * UniformRandom(r);
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  const double sinT = std::sqrt(std::max(0.0, 1.0 - mu * mu));
  const double a = std::sqrt(std::max(0.0, 1.0 - u[2] * u[2]));
  // Each component reads several old components of u, so the result is collected here before u is
  // overwritten.
  double v[3];
  // The general formula divides by a, the sine of the angle to the z axis. Close to that axis x
  // and y serve as the transverse directions, and the sign of u[2] keeps mu measured from u.
  if (a > 1e-10) {
    v[0] = mu * u[0] + sinT * (u[0] * u[2] * c - u[1] * s) / a;
    v[1] = mu * u[1] + sinT * (u[1] * u[2] * c + u[0] * s) / a;
    v[2] = mu * u[2] - sinT * a * c;
  } else {
    v[0] = sinT * c;
    v[1] = sinT * s;
    v[2] = u[2] > 0 ? mu : -mu;
  }
  u[0] = v[0];
  u[1] = v[1];
  u[2] = v[2];
  Normalize(u);
}

}  // namespace talmero::lbrf
