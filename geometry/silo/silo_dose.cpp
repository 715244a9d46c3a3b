// The silo's dose integration evaluated node by node with the per-direction
// response: the reference form of the silo dose.
#include "geometry/silo/silo_dose.h"

namespace talmero {

void SiloDose(const LbrfTables& tables, const GaussRule& rule, const SlabShield& shield, double E,
              double rho, std::int32_t N, double c, double d, double alpha, double& dose) {
  dose = IntegrateSiloCone(rule, N, c, [&](double mu, double phi) {
    return DirectionResponse(tables, shield, E, rho, d, alpha, mu, phi);
  });
}

}  // namespace talmero
