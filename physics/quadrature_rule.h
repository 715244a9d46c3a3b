// A rule on [-1, 1] as the direction node layouts read it: its nodes x and
// weights w by index, whether it is one Gauss rule or a composite rule.
#pragma once

#include <span>

#include "physics/composite_gauss_rule.h"
#include "physics/gauss_rule.h"

namespace talmero {

// A view of the rule's entries (it must outlive the view). A GaussRule is
// read through all of its stored entries, as its arrays are.
struct QuadratureRule {
  QuadratureRule(const GaussRule& rule) : x(rule.x), w(rule.w) {}
  QuadratureRule(const CompositeGaussRule& rule) : x(rule.x), w(rule.w) {}
  std::span<const double> x;
  std::span<const double> w;
};

}  // namespace talmero
