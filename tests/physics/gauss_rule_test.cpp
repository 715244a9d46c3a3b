// The built-in Gauss-Legendre rules: recomputed here by Newton's method on the
// Legendre polynomial and compared after rounding to single precision, plus
// the layout of the rule (symmetry, order mapping, entries left untouched).
#include "physics/gauss_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace talmero {
namespace {

struct LegendreNode {
  long double x;
  long double w;
};

// Positive nodes of the n-point Gauss-Legendre rule, increasing, by Newton's
// method from Tricomi's initial guesses; weights 2 / ((1 - x^2) P_n'(x)^2).
std::vector<LegendreNode> PositiveLegendreNodes(int n) {
  const long double pi = 3.14159265358979323846264338327950288L;
  std::vector<LegendreNode> nodes;
  // The cosine falls as k grows, so counting down yields increasing nodes. For n = 4, k = 2 starts
  // at cos(70 degrees) = 0.342 and ends near 0.340; k = 1 starts at 0.866 and ends near 0.861.
  for (int k = n / 2; k >= 1; --k) {
    long double x = std::cos(pi * (k - 0.25L) / (n + 0.5L));
    long double derivative = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      long double p0 = 1;
      long double p1 = x;
      // Three-term recurrence for the Legendre polynomials: after the loop p1 is P_n(x) and p0 is
      // P_(n-1)(x), the pair the derivative formula needs.
      for (int j = 2; j <= n; ++j) {
        const long double p2 = ((2 * j - 1) * x * p1 - (j - 1) * p0) / j;
        p0 = p1;
        p1 = p2;
      }
      derivative = n * (x * p1 - p0) / (x * x - 1);
      const long double step = p1 / derivative;
      x -= step;
      // The weight below uses the derivative taken just before the last step, which is accurate
      // enough once that step is tiny. If rounding keeps the step above this limit, the cap of 100
      // iterations ends the loop.
      if (std::fabs(step) < 1e-19L) {
        break;
      }
    }
    nodes.push_back({x, 2 / ((1 - x * x) * derivative * derivative)});
  }
  return nodes;
}

TEST(GaussRule, StoredValuesAreTheStandardRulesRoundedToSinglePrecision) {
  for (const int n : {4, 8, 16, 32}) {
    SCOPED_TRACE(n);
    GaussRule rule;
    MakeGaussRule(n, rule);
    const std::vector<LegendreNode> nodes = PositiveLegendreNodes(n);
    for (int k = 0; k < n / 2; ++k) {
      SCOPED_TRACE(k);
      // The upper half of the rule holds the positive nodes: for n = 4, x[2] pairs with nodes[0]
      // and x[3] with nodes[1]. The cast to float does the rounding and widening back is exact, so
      // plain equality works.
      EXPECT_EQ(rule.x[n / 2 + k], static_cast<double>(static_cast<float>(nodes[k].x)));
      EXPECT_EQ(rule.w[n / 2 + k], static_cast<double>(static_cast<float>(nodes[k].w)));
    }
  }
}

TEST(GaussRule, FourPointRuleIsSymmetricAndIncreasing) {
  GaussRule rule;
  MakeGaussRule(4, rule);
  // Single-precision values written out as doubles. The more precise node 0.8611363115940526 would
  // fail the exact comparison.
  const double x[4] = {-0.86113631725311279, -0.33998104929924011, 0.33998104929924011,
                       0.86113631725311279};
  const double w[4] = {0.3478548526763916, 0.6521451473236084, 0.6521451473236084,
                       0.3478548526763916};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rule.x[i], x[i]);
    EXPECT_EQ(rule.w[i], w[i]);
  }
}

TEST(GaussRule, LargestAbscissasAndSymmetryOfEveryOrder) {
  struct Case {
    std::int32_t n;
    double largest;
  };
  const Case kCases[] = {
      {4, 0.86113631725311279},
      {8, 0.96028983592987061},
      {16, 0.98940092325210571},
      {32, 0.99726384878158569},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    GaussRule rule;
    MakeGaussRule(c.n, rule);
    EXPECT_EQ(rule.order, c.n);
    EXPECT_EQ(rule.x[c.n - 1], c.largest);
    EXPECT_EQ(rule.x[0], -c.largest);
    for (int i = 0; i < c.n; ++i) {
      // The comparison with the recomputed nodes covers just the upper half of a rule; this exact
      // mirroring carries it over to the lower half.
      EXPECT_EQ(rule.x[c.n - 1 - i], -rule.x[i]);
      EXPECT_EQ(rule.w[c.n - 1 - i], rule.w[i]);
      if (i > 0) {
        EXPECT_LT(rule.x[i - 1], rule.x[i]);
      }
    }
  }
}

TEST(GaussRule, RoundedWeightsNeedNotSumToTwo) {
  GaussRule rule;
  MakeGaussRule(8, rule);
  double sum = 0;
  for (int i = 0; i < 8; ++i) {
    sum += rule.w[i];
  }
  // Weights rescaled to sum to 2 would fail here as well, being 3e-8 away with a tolerance of
  // 1e-8.
  EXPECT_NEAR(sum, 1.99999997, 1e-8);
  EXPECT_NE(sum, 2.0);
}

TEST(GaussRule, OrdersOtherThanFourEightSixteenGiveTheThirtyTwoPointRule) {
  GaussRule rule32;
  MakeGaussRule(32, rule32);
  // Covers an order between the built-in ones, zero, a negative one and two above 32; even 64
  // yields no more than 32 points.
  for (const std::int32_t N : {10, 0, -4, 33, 64}) {
    SCOPED_TRACE(N);
    GaussRule rule;
    MakeGaussRule(N, rule);
    EXPECT_EQ(rule.order, 32);
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(rule.x[i], rule32.x[i]);
      EXPECT_EQ(rule.w[i], rule32.w[i]);
    }
  }
}

TEST(GaussRule, ShorterRuleLeavesTheLaterEntriesOfAnEarlierOne) {
  GaussRule rule32;
  MakeGaussRule(32, rule32);
  // Starting from a filled 32-point rule makes the leftovers visible: the 4-point call replaces
  // entries 0 to 3, and 4 to 31 keep their old values. Loops over a reused rule must therefore
  // stop at its order.
  GaussRule rule = rule32;
  MakeGaussRule(4, rule);
  GaussRule rule4;
  MakeGaussRule(4, rule4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rule.x[i], rule4.x[i]);
    EXPECT_EQ(rule.w[i], rule4.w[i]);
  }
  for (int i = 4; i < 32; ++i) {
    EXPECT_EQ(rule.x[i], rule32.x[i]);
    EXPECT_EQ(rule.w[i], rule32.w[i]);
  }
}

}  // namespace
}  // namespace talmero
