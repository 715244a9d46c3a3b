// The minimax fit of the three-parameter form in ln R: exact recovery from
// values made by the form, the equal-ripple optimum on values the form cannot
// follow (no other coefficients, least squares included, do better), and c
// held on its upper bound.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tools/lbrf/fit/least_squares.h"
#include "tools/lbrf/fit/minimax.h"

namespace talmero::lbrf {
namespace {

std::vector<double> LogSpaced(double from, double to, int count) {
  std::vector<double> x;
  for (int k = 0; k < count; ++k) {
    x.push_back(from * std::pow(to / from, k / static_cast<double>(count - 1)));
  }
  return x;
}

double LargestError(const ThreeParameterFit& fit, const std::vector<FitPoint>& points) {
  double largest = 0.0;
  for (const FitPoint& p : points) {
    largest = std::max(largest, std::fabs(ThreeParameterExponent(fit, p.x) - p.y));
  }
  return largest;
}

struct Shape {
  const char* name;
  double a, b, c, upper;
};
const Shape kShapes[] = {
    {"20 keV-like", 3.7, -0.62, 0.093, 214.0},
    {"1 MeV-like", 1.2, -0.95, 0.0061, 2622.0},
    {"100 MeV-like", -2.5, -1.31, 0.00125, 3000.0},
    {"rising power", 0.4, 0.35, 0.02, 500.0},
};

TEST(FitThreeParameterFormMinimax, RecoversTheFormToRounding) {
  for (const Shape& k : kShapes) {
    SCOPED_TRACE(k.name);
    std::vector<FitPoint> points;
    for (double x : LogSpaced(10.0, k.upper, 30)) {
      points.push_back({x, k.a + k.b * std::log(x) - k.c * x, 0.01});
    }
    const ThreeParameterFit fit = FitThreeParameterFormMinimax(points);
    ASSERT_TRUE(fit.solved);
    EXPECT_NEAR(fit.a, k.a, 1e-9);
    EXPECT_NEAR(fit.b, k.b, 1e-10);
    EXPECT_NEAR(fit.c, k.c, 1e-12);
    EXPECT_LT(LargestError(fit, points), 1e-10);
  }
}

// A bump the form cannot follow, and noise: the exchange ends on four points
// where the error alternates at the largest size, and neither least squares
// nor small steps of the coefficients lower that largest error.
TEST(FitThreeParameterFormMinimax, LeavesTheSmallestLargestError) {
  std::mt19937_64 random(8);
  std::normal_distribution<double> unit(0.0, 1.0);
  const Shape& k = kShapes[1];
  std::vector<FitPoint> points;
  for (double x : LogSpaced(10.0, k.upper, 40)) {
    const double u = std::log(x / 200.0);
    points.push_back(
        {x, k.a + k.b * std::log(x) - k.c * x + 0.2 * std::exp(-u * u) + 0.02 * unit(random),
         0.02});
  }
  const MinimaxSolution best = SolveMinimax(points, false, 0.0);
  ASSERT_TRUE(best.fit.solved);
  const double level = LargestError(best.fit, points);
  EXPECT_NEAR(best.largestError, level, 1e-12);
  int atLevel = 0;
  for (const FitPoint& p : points) {
    atLevel += std::fabs(std::fabs(ThreeParameterExponent(best.fit, p.x) - p.y) - level) < 1e-9;
  }
  EXPECT_GE(atLevel, 4);
  const ThreeParameterFit squares =
      FitThreeParameterForm(points, FitWeighting::kModelErrorInQuadrature, {});
  ASSERT_TRUE(squares.solved);
  EXPECT_LT(level, LargestError(squares, points));
  for (int step = 0; step < 27; ++step) {
    ThreeParameterFit moved = best.fit;
    moved.a += 1e-4 * (step % 3 - 1);
    moved.b += 1e-5 * (step / 3 % 3 - 1);
    moved.c += 1e-7 * (step / 9 - 1);
    EXPECT_GE(LargestError(moved, points), level - 1e-12) << step;
  }
}

// A response falling faster than the bound allows: c on the bound, a and b
// the best minimax pair for it (no smaller largest error with c held there).
TEST(FitThreeParameterFormMinimax, HoldsCOnItsUpperBound) {
  const Shape& k = kShapes[1];
  std::vector<FitPoint> points;
  for (double x : LogSpaced(10.0, 400.0, 25)) {
    points.push_back({x, k.a + k.b * std::log(x) - k.c * x, 0.01});
  }
  const ThreeParameterFit free = FitThreeParameterFormMinimax(points, {0.0, 1.0});
  EXPECT_FALSE(free.cAtUpperBound);
  const ThreeParameterFit held = FitThreeParameterFormMinimax(points, {0.0, 0.5 * k.c});
  ASSERT_TRUE(held.solved);
  EXPECT_TRUE(held.cAtUpperBound);
  EXPECT_FALSE(held.cAtLowerBound);
  EXPECT_EQ(held.c, 0.5 * k.c);
  const MinimaxSolution direct = SolveMinimax(points, true, 0.5 * k.c);
  EXPECT_NEAR(LargestError(held, points), direct.largestError, 1e-12);
  EXPECT_GT(direct.largestError, 1e-3);  // the form cannot follow with c held
}

TEST(FitThreeParameterFormMinimax, TooFewPointsAreNotSolved) {
  EXPECT_FALSE(
      FitThreeParameterFormMinimax({{1.0, 0.0, 0.01}, {2.0, 0.1, 0.01}, {3.0, 0.0, 0.01}}).solved);
}

}  // namespace
}  // namespace talmero::lbrf
