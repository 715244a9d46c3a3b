// H*(10)/Phi: ICRP 74 to 10 MeV, the ICRP 116 E_ISO shape above.
#include "transport/response/ambient_dose_equivalent.h"

#include <utility>

namespace talmero::lbrf {

// Answers from the first table up to its last energy and from the scaled second one above it.
// ratio_ must stay declared last: its initializer reads both.
AmbientDoseEquivalent::AmbientDoseEquivalent(ConversionCoefficients icrp74,
                                             ConversionCoefficients effectiveIso)
    : icrp74_(std::move(icrp74)), effectiveIso_(std::move(effectiveIso)),
      ratio_(icrp74_.At(icrp74_.LastEnergy()) / effectiveIso_.At(icrp74_.LastEnergy())) {}

double AmbientDoseEquivalent::At(double E) const {
  if (E <= icrp74_.LastEnergy()) {
    return icrp74_.At(E);
  }
  // Continuous at the join: 19.7 * 25.6 / 19.7 = 25.6.
  return ratio_ * effectiveIso_.At(E);
}

}  // namespace talmero::lbrf
