// The dose quantities the generator can compute a line-beam response for are
// the program's (core/dose_quantity.h): absorbed dose in air (the classic
// response, rad) and the radiation-protection quantities ambient dose
// equivalent H*(10) and effective dose in the AP and ISO irradiation
// geometries (Sv). Names are the command-line words.
#pragma once

#include <optional>
#include <string_view>

#include "core/dose_quantity.h"

namespace talmero::lbrf {

using talmero::DoseQuantity;

inline constexpr auto kAllDoseQuantities = talmero::kDoseQuantities;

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
