// Names and units of the dose quantities of the generator.
#include "transport/response/dose_quantity.h"

namespace talmero::lbrf {

// Turns a dose quantity into its command-line word, unit and provenance text, and a word back into
// a quantity. Naming and parsing are passed on to QuantityName and QuantityOfName, while unit and
// description are decided here.
std::string_view DoseQuantityName(DoseQuantity quantity) {
  return QuantityName(quantity);
}

std::string_view DoseQuantityUnit(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose ? "rad" : "Sv";
}

std::string_view DoseQuantityDescription(DoseQuantity quantity) {
  switch (quantity) {
  case DoseQuantity::kAirDose:
    return "absorbed dose in air (rad; E mu_en/rho of air)";
  case DoseQuantity::kAmbientDoseEquivalent:
    return "ambient dose equivalent H*(10) (Sv; ICRP 74, above 10 MeV (25.6/19.7) E_ISO of ICRP "
           "116)";
  case DoseQuantity::kEffectiveDoseAp:
    return "effective dose, AP irradiation (Sv; ICRP 116)";
  case DoseQuantity::kEffectiveDoseIso:
    return "effective dose, ISO irradiation (Sv; ICRP 116)";
  }
  // Reached only for a value that matches no case above; it yields an empty description rather
  // than an error.
  return "";
}

std::optional<DoseQuantity> ParseDoseQuantity(std::string_view name) {
  return QuantityOfName(name);
}

}  // namespace talmero::lbrf
