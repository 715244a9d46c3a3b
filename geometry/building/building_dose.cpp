// The building's dose integration evaluated node by node with the
// per-direction response: the reference form of the building dose.
#include "geometry/building/building_dose.h"

namespace talmero {

double BuildingDose(const LbrfTables& tables, const GaussRule& rule, std::int32_t N,
                    const BuildingWalls& walls, const BuildingAzimuths& azimuths,
                    const GroupAtRow& group, double alpha) {
  return IntegrateBuildingEscape(rule, N, walls, azimuths, [&](double mu, double phi) {
    return DirectionResponse(tables, group, alpha, mu, phi);
  });
}

}  // namespace talmero
