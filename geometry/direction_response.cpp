// The per-direction integrand shared by the three skyshine integrations: the
// scattering angle of the direction, the line-beam response at that angle and
// the slab transmission along the slant path.
#include "geometry/direction_response.h"

#include <algorithm>
#include <cmath>

#include "physics/lbrf.h"
#include "physics/slab_buildup.h"

namespace talmero {

double ScatteringAngleDegrees(double alpha, double mu, double phi) {
  const double pi = std::acos(-1.0);
  const double cosPsi =
      std::cos(alpha) * std::cos(phi) * std::sqrt(1.0 - mu * mu) + std::sin(alpha) * mu;
  return std::acos(std::clamp(cosPsi, -1.0, 1.0)) * 180.0 / pi;
}

double DirectionResponse(const LbrfTables& tables, const GroupAtRow& group, double alpha, double mu,
                         double phi) {
  const double E = group.E;
  const SlabShield& shield = group.shield;
  const double psi = ScatteringAngleDegrees(alpha, mu, phi);
  const double L = EvaluateLbrf(tables, E, psi, group.d, group.rho);
  if (!IsShielded(shield.material)) {
    return L;
  }
  const double t = shield.opticalThickness / mu;  // slant thickness, mean free paths
  const double B = SlabBuildup(MaterialIndex(shield.material), E, t);
  return L * B * std::exp(-t);
}

}  // namespace talmero
