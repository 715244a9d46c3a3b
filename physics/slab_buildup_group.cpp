// The per-energy-group part of the split slab buildup factor: the same range
// checks and the same coefficient interpolation as SlabBuildup.
#include "physics/slab_buildup_group.h"

namespace talmero {

SlabBuildupGroup MakeSlabBuildupGroup(std::int32_t m, double E) {
  SlabBuildupGroup group;
  group.covered = !(E < kGpLowestEnergy || E > kGpHighestEnergy) && !(m < 1 || m > 5);
  if (group.covered) {
    group.P = InterpolateGpParameters(m, E);
  }
  return group;
}

}  // namespace talmero
