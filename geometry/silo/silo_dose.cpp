// The silo's dose integration evaluated node by node with the per-direction
// response: the reference form of the silo dose.
#include "geometry/silo/silo_dose.h"

namespace talmero {

double SiloDose(const LbrfTables& tables, const GaussRule& rule, std::int32_t N, double c,
                const GroupAtRow& group, double alpha) {
  return IntegrateSiloCone(rule, N, c, [&](double mu, double phi) {
    return DirectionResponse(tables, group, alpha, mu, phi);
  });
}

}  // namespace talmero
