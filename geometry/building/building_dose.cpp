// The building's dose integration evaluated node by node with the
// per-direction response: the reference form of the building dose.
#include "geometry/building/building_dose.h"

namespace talmero {

void BuildingDose(const LbrfTables& tables, const GaussRule& rule, const SlabShield& shield,
                  double E, double rho, std::int32_t N, double X1, double X2, double Y1, double Y2,
                  double Hs, double d, double alpha, const std::array<double, 5>& corners,
                  double beta, double& dose) {
  const BuildingWalls walls{X1, X2, Y1, Y2, Hs};
  dose = IntegrateBuildingEscape(rule, N, walls, corners, beta, [&](double mu, double phi) {
    return DirectionResponse(tables, shield, E, rho, d, alpha, mu, phi);
  });
}

}  // namespace talmero
