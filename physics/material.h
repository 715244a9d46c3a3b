// Mass attenuation coefficients of the shield materials (and air) and their
// log-log interpolation in energy.
#pragma once

#include <cstdint>

namespace talmero {

// m: the column of the attenuation table, 1 air, 2 water, 3 concrete, 4 iron,
// 5 lead (MaterialIndex of a shield material, kAirMaterialIndex for air).
// Returns mu/rho in cm^2/g at energy E (MeV).
double InterpolateMaterial(double E, std::int32_t m);

}  // namespace talmero
