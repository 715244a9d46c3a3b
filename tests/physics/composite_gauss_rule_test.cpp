// The composite rules: one panel is the 32-point rule to the bit; P panels
// lie in order on [-1, 1], each the 32-point rule mapped onto its panel, and
// integrate a function whose peak one 32-point rule misses.
#include "physics/composite_gauss_rule.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "physics/gauss_rule.h"

namespace talmero {
namespace {

TEST(CompositeGaussRule, OnePanelIsThe32PointRule) {
  GaussRule rule;
  MakeGaussRule(32, rule);
  const CompositeGaussRule one = MakeCompositeGaussRule(1);
  ASSERT_EQ(one.order, 32);
  ASSERT_EQ(one.x.size(), 32u);
  for (std::size_t k = 0; k < 32; ++k) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(one.x[k]), std::bit_cast<std::uint64_t>(rule.x[k]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(one.w[k]), std::bit_cast<std::uint64_t>(rule.w[k]));
  }
}

TEST(CompositeGaussRule, PanelsInOrderEachTheMappedRule) {
  GaussRule rule;
  MakeGaussRule(32, rule);
  for (const std::int32_t P : {2, 4, 8}) {
    SCOPED_TRACE(P);
    const CompositeGaussRule c = MakeCompositeGaussRule(P);
    ASSERT_EQ(c.order, 32 * P);
    ASSERT_EQ(c.x.size(), static_cast<std::size_t>(32 * P));
    EXPECT_EQ(c.panels, P);
    double sum = 0;
    for (std::size_t n = 0; n < c.x.size(); ++n) {
      if (n > 0) {
        EXPECT_LT(c.x[n - 1], c.x[n]);
      }
      const std::size_t p = n / 32, k = n % 32;
      const double lo = -1.0 + 2.0 * static_cast<double>(p) / P;
      EXPECT_GT(c.x[n], lo);
      EXPECT_LT(c.x[n], lo + 2.0 / P);
      EXPECT_NEAR(c.w[n], rule.w[k] / P, 1e-17);
      sum += c.w[n];
    }
    EXPECT_NEAR(sum, 2.0, 1e-6);  // the single-precision weights' own sum
  }
}

// A narrow peak, 1 / (1 + (x / 0.01)^2) on [-1, 1], whose integral is
// 0.02 atan(100): the 32-point rule is 2 % off, 8 panels within 1e-5.
TEST(CompositeGaussRule, PanelsResolveANarrowPeak) {
  const double exact = 0.02 * std::atan(100.0);
  auto integrate = [](const CompositeGaussRule& c) {
    double sum = 0;
    for (std::size_t n = 0; n < c.x.size(); ++n) {
      const double u = c.x[n] / 0.01;
      sum += c.w[n] / (1 + u * u);
    }
    return sum;
  };
  EXPECT_GT(std::fabs(integrate(MakeCompositeGaussRule(1)) / exact - 1), 1e-2);
  EXPECT_LT(std::fabs(integrate(MakeCompositeGaussRule(8)) / exact - 1), 1e-5);
}

}  // namespace
}  // namespace talmero
