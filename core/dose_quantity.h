// The dose quantity a run reports: the classic absorbed dose in air (rad per
// source photon, with exposure beside it), or a radiation-protection quantity
// in Sv per source photon, read from that quantity's own coefficient files:
// ambient dose equivalent H*(10), or effective dose in AP or ISO irradiation.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace talmero {

enum class DoseQuantity {
  kAirDose,
  kAmbientDoseEquivalent,
  kEffectiveDoseAp,
  kEffectiveDoseIso,
};

inline constexpr std::array<DoseQuantity, 4> kDoseQuantities = {
    DoseQuantity::kAirDose, DoseQuantity::kAmbientDoseEquivalent, DoseQuantity::kEffectiveDoseAp,
    DoseQuantity::kEffectiveDoseIso};

// The command-line word, also the coefficient subfolder and the name of the
// table column: "air-dose", "h10", "effective-ap", "effective-iso".
[[nodiscard]] constexpr std::string_view QuantityName(DoseQuantity quantity) {
  switch (quantity) {
  case DoseQuantity::kAirDose:
    return "air-dose";
  case DoseQuantity::kAmbientDoseEquivalent:
    return "h10";
  case DoseQuantity::kEffectiveDoseAp:
    return "effective-ap";
  case DoseQuantity::kEffectiveDoseIso:
    return "effective-iso";
  }
  return "air-dose";
}

// What the report's quantity line calls it.
[[nodiscard]] constexpr std::string_view QuantityDescription(DoseQuantity quantity) {
  switch (quantity) {
  case DoseQuantity::kAirDose:
    return "absorbed dose in air";
  case DoseQuantity::kAmbientDoseEquivalent:
    return "ambient dose equivalent H*(10)";
  case DoseQuantity::kEffectiveDoseAp:
    return "effective dose, AP irradiation";
  case DoseQuantity::kEffectiveDoseIso:
    return "effective dose, ISO irradiation";
  }
  return "";
}

// The quantity named `name`, or nothing.
[[nodiscard]] constexpr std::optional<DoseQuantity> QuantityOfName(std::string_view name) {
  for (const DoseQuantity quantity : kDoseQuantities) {
    if (QuantityName(quantity) == name) {
      return quantity;
    }
  }
  return std::nullopt;
}

// The unit of the dose table's value per source photon: "rad" or "Sv".
[[nodiscard]] constexpr std::string_view QuantityUnit(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose ? "rad" : "Sv";
}

// Gray (air dose, from rad) or sievert per unit of the dose table's value.
[[nodiscard]] constexpr double SiPerTableUnit(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose ? 0.01 : 1.0;
}

}  // namespace talmero
