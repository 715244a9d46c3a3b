// The materials of the optional overhead slab shield, by the integer codes
// that the dialogue and the problem data file give them.
#pragma once

#include <cstdint>

namespace talmero {

enum ShieldMaterial : std::int32_t { kNoShield = 0, kWater = 1, kConcrete = 2, kIron = 3, kLead = 4 };

}  // namespace talmero
