// The wall's dose integration evaluated node by node with the per-direction
// response: the reference form of the wall dose.
#include "geometry/wall/wall_dose.h"

namespace talmero {

double WallDose(const LbrfTables& tables, const GaussRule& rule, std::int32_t N,
                const WallEdge& wall, const GroupAtRow& group, double alpha, double beta) {
  return IntegrateWallEscape(rule, N, wall, beta, [&](double mu, double phi) {
    return DirectionResponse(tables, group, alpha, mu, phi);
  });
}

}  // namespace talmero
