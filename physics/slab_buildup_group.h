// The slab buildup factor split for integrations that evaluate many slant
// thicknesses at one material and energy: the range checks of material and
// energy and the interpolated G-P coefficients are formed once per energy
// group, the thickness checks and the G-P formula per node. The result is
// bit-identical to SlabBuildup(m, E, t).
#pragma once

#include <cstdint>

#include "physics/gp_coefficients.h"
#include "physics/slab_buildup.h"

namespace talmero {

struct SlabBuildupGroup {
  bool covered = false;  // material 1 to 5 and energy within 0.015 to 15 MeV
  GpParameters P;        // InterpolateGpParameters(m, E) where covered
};

// m: the table column (MaterialIndex of the shield material); E: photon energy, MeV.
SlabBuildupGroup MakeSlabBuildupGroup(std::int32_t m, double E);

// B for slant thickness t (mean free paths): 1 outside the data's range.
inline double EvaluateSlabBuildup(const SlabBuildupGroup& group, double t) {
  if (t <= 0.0 || !group.covered || t > kGpThicknessLimit) {
    return 1.0;
  }
  return GpBuildupFactor(group.P, t);
}

}  // namespace talmero
