// Mass attenuation coefficients of the shield materials (and air) and their
// log-log interpolation in energy.
#pragma once

#include <cstdint>

namespace talmero {

// Where the buildup data end (MeV): above the last tabulated energy the
// attenuation follows the last interval's log-log line up to here and stays
// at its value beyond.
inline constexpr double kAttenuationExtrapolationLimit = 15.0;

// m: the column of the attenuation table, 1 air, 2 water, 3 concrete, 4 iron,
// 5 lead (MaterialIndex of a shield material, kAirMaterialIndex for air).
// Returns mu/rho in cm^2/g at energy E (MeV): below the first tabulated
// energy the first value; above the last the extrapolation above; a NaN
// energy gives a NaN. An index outside 1 to 5 throws std::out_of_range.
[[nodiscard]] double InterpolateMaterial(double E, std::int32_t m);

}  // namespace talmero
