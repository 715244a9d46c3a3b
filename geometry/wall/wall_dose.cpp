// The wall's dose integration evaluated node by node with the per-direction
// response: the reference form of the wall dose.
#include "geometry/wall/wall_dose.h"

namespace talmero {

void WallDose(const LbrfTables& tables, const GaussRule& rule, const SlabShield& shield, double E,
              double rho, std::int32_t N, double R, double Hs, double d, double alpha, double beta,
              double& dose) {
  dose = IntegrateWallEscape(rule, N, R, Hs, beta, [&](double mu, double phi) {
    return DirectionResponse(tables, shield, E, rho, d, alpha, mu, phi);
  });
}

}  // namespace talmero
