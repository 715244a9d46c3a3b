// Composite Gauss-Legendre rules on [-1, 1]: the interval cut into equal
// panels, each integrated with the built-in 32-point rule. They continue the
// sequence of orders 4, 8, 16, 32 where an integrand needs more nodes than
// one 32-point rule gives, at 32 x panels nodes.
#pragma once

#include <cstdint>
#include <vector>

namespace talmero {

// Entry k of panel p at [p * 32 + k], increasing in x.
struct CompositeGaussRule {
  std::vector<double> x;
  std::vector<double> w;
  std::int32_t panels = 0;
  std::int32_t order = 0;  // the number of entries: 32 x panels
};

// The 32-point rule on each of `panels` equal panels of [-1, 1]: panel p
// spans [-1 + 2p/P, -1 + 2(p+1)/P], its nodes and weights those of the
// 32-point rule mapped onto it (x / P + centre, w / P). One panel is the
// 32-point rule itself.
[[nodiscard]] CompositeGaussRule MakeCompositeGaussRule(std::int32_t panels);

}  // namespace talmero
