// Gauss-Legendre rules of orders 4, 8, 16 and 32 on [-1, 1], built from the
// single-precision positive halves and their symmetry.
#pragma once

#include <cstdint>

namespace talmero {

// x[k] and w[k] hold entry k+1 of the rule; entries beyond the order keep
// whatever an earlier call left there. The rule carries its order, the
// number of entries it fills, so that an integration runs over exactly the
// nodes it was built with.
struct GaussRule {
  double x[32] = {};
  double w[32] = {};
  std::int32_t order = 0;  // n: entries 1 to n hold the rule (0 before any)
};

// Fills the n-point rule and sets its order: n = N for N = 4, 8, 16; n = 32
// for every other N.
void MakeGaussRule(std::int32_t N, GaussRule& rule);

}  // namespace talmero
