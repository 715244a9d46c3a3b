// The three source containments of a case, by the integer codes that the
// dialogue and the problem data file give them.
#pragma once

#include <cstdint>

namespace talmero {

enum GeometryKind : std::int32_t { kSilo = 1, kWall = 2, kBuilding = 3 };

}  // namespace talmero
