// The materials of the optional overhead slab shield, their integer codes as
// the dialogue and the problem data file give them, the column of the built-in
// material tables each one reads, and its display name in the reports.
#pragma once

#include <cstdint>
#include <string_view>

namespace talmero {

enum class ShieldMaterial : std::int32_t {
  kNone = 0,
  kWater = 1,
  kConcrete = 2,
  kIron = 3,
  kLead = 4,
};

// The codes a case may give: 0 no shield, 1 water, 2 concrete, 3 iron, 4 lead.
[[nodiscard]] constexpr bool IsShieldMaterialCode(std::int32_t code) {
  return code >= 0 && code <= 4;
}

// The material of a code that IsShieldMaterialCode accepts.
[[nodiscard]] constexpr ShieldMaterial ShieldMaterialOfCode(std::int32_t code) {
  return static_cast<ShieldMaterial>(code);
}

[[nodiscard]] constexpr std::int32_t CodeOf(ShieldMaterial material) {
  return static_cast<std::int32_t>(material);
}

[[nodiscard]] constexpr bool IsShielded(ShieldMaterial material) {
  return material != ShieldMaterial::kNone;
}

// The column of the built-in attenuation and buildup tables: 1 is air, then
// water, concrete, iron and lead (the shield code plus one).
[[nodiscard]] constexpr std::int32_t MaterialIndex(ShieldMaterial material) {
  return CodeOf(material) + 1;
}

inline constexpr std::int32_t kAirMaterialIndex = 1;

// 8 characters of display name and a blank; the reports print the first 8.
[[nodiscard]] constexpr std::string_view ShieldLabel(ShieldMaterial material) {
  switch (material) {
  case ShieldMaterial::kNone:
    return "    none ";
  case ShieldMaterial::kWater:
    return "   water ";
  case ShieldMaterial::kConcrete:
    return "concrete ";
  case ShieldMaterial::kIron:
    return "    iron ";
  case ShieldMaterial::kLead:
    break;
  }
  return "    lead ";
}

}  // namespace talmero
