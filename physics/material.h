// Mass attenuation coefficients of the shield materials (and air) and their
// log-log interpolation in energy.
#pragma once

#include <cstdint>

namespace talmero {

// MaterialIndex: the ShieldMaterial code plus one (1 air, 2 water, 3 concrete, 4 iron, 5 lead).
// Returns mu/rho in cm^2/g at energy E (MeV).
double InterpolateMaterial(double E, std::int32_t m);

}  // namespace talmero
