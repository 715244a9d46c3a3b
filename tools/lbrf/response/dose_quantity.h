// The dose quantities the generator can compute a line-beam response for:
// absorbed dose in air (the classic response, rad) and the radiation-
// protection quantities ambient dose equivalent H*(10) and effective dose in
// the AP and ISO irradiation geometries (Sv). Names are the command-line words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talmero::lbrf {

enum class DoseQuantity {
  kAirDose,          // absorbed dose in air, rad (E mu_en/rho)
  kAmbientDose,      // ambient dose equivalent H*(10), Sv (ICRP 74)
  kEffectiveDoseAp,  // effective dose, antero-posterior irradiation, Sv (ICRP 116)
  kEffectiveDoseIso  // effective dose, isotropic irradiation, Sv (ICRP 116)
};

inline constexpr DoseQuantity kAllDoseQuantities[4] = {
    DoseQuantity::kAirDose, DoseQuantity::kAmbientDose, DoseQuantity::kEffectiveDoseAp,
    DoseQuantity::kEffectiveDoseIso};

// Command-line and folder name: "air-dose", "h10", "effective-ap", "effective-iso".
std::string_view DoseQuantityName(DoseQuantity quantity);

// Unit of the response per unit fluence: "rad" for air dose, "Sv" otherwise.
std::string_view DoseQuantityUnit(DoseQuantity quantity);

// What the quantity is, its unit and the tables it comes from, for provenance
// lines and reports.
std::string_view DoseQuantityDescription(DoseQuantity quantity);

// The quantity named `name`, or nothing for an unknown name.
std::optional<DoseQuantity> ParseDoseQuantity(std::string_view name);

}  // namespace talmero::lbrf
