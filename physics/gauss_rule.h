// Gauss-Legendre rules of orders 4, 8, 16 and 32 on [-1, 1], built from the
// single-precision positive halves and their symmetry.
#pragma once

#include <cstdint>

namespace talmero {

// x[k] and w[k] hold entry k+1 of the rule; entries beyond the order keep
// whatever an earlier call left there.
struct GaussRule {
  double x[32] = {};
  double w[32] = {};
};

// Fills the n-point rule: n = N for N = 4, 8, 16; n = 32 for every other N.
void MakeGaussRule(std::int32_t N, GaussRule& rule);

}  // namespace talmero
