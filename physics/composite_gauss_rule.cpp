// The composite rules from the built-in 32-point rule.
#include "physics/composite_gauss_rule.h"

#include <cstddef>

#include "physics/gauss_rule.h"

namespace talmero {

CompositeGaussRule MakeCompositeGaussRule(std::int32_t panels) {
  GaussRule rule;
  MakeGaussRule(32, rule);
  CompositeGaussRule composite;
  composite.panels = panels;
  composite.order = rule.order * panels;
  composite.x.reserve(static_cast<std::size_t>(composite.order));
  composite.w.reserve(static_cast<std::size_t>(composite.order));
  const double halfWidth = 1.0 / panels;
  for (std::int32_t p = 0; p < panels; ++p) {
    // Two panels have halfWidth 0.5 and centres -0.5 and 0.5; one panel has centre 0 and halfWidth
    // 1, which leaves the rule unchanged.
    const double centre = -1.0 + (2 * p + 1) * halfWidth;
    for (std::int32_t k = 0; k < rule.order; ++k) {
      composite.x.push_back(centre + rule.x[k] * halfWidth);
      // Scaling by halfWidth keeps the sum of all weights at about 2, the length of [-1, 1], for
      // every panel count.
      composite.w.push_back(rule.w[k] * halfWidth);
    }
  }
  return composite;
}

}  // namespace talmero
