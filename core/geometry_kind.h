// The three source containments of a case and the integer codes that the
// dialogue and the problem data file give them. Every code other than those of
// the silo and the wall runs the building case.
#pragma once

#include <cstdint>

namespace talmero {

enum class GeometryKind : std::int32_t { kSilo = 1, kWall = 2, kBuilding = 3 };

// 1 silo, 2 wall, any other code the rectangular building.
[[nodiscard]] constexpr GeometryKind GeometryKindOfCode(std::int32_t code) {
  switch (code) {
  case 1:
    return GeometryKind::kSilo;
  case 2:
    return GeometryKind::kWall;
  default:
    return GeometryKind::kBuilding;
  }
}

[[nodiscard]] constexpr std::int32_t CodeOf(GeometryKind kind) {
  return static_cast<std::int32_t>(kind);
}

}  // namespace talmero
