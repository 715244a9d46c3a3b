// The weighted least-squares fit of the three-parameter form: exact recovery
// from values made by the form itself, and recovery under noise where the
// weights 1/s^2 must let precise values outweigh imprecise ones.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tools/lbrf/fit/least_squares.h"

namespace talmero::lbrf {
namespace {

std::vector<double> LogSpacedDistances(double from, double to, int count) {
  std::vector<double> x;
  for (int k = 0; k < count; ++k) {
    x.push_back(from * std::pow(to / from, k / static_cast<double>(count - 1)));
  }
  return x;
}

struct Case {
  const char* name;
  double a, b, c;  // the form's coefficients
  double upper;    // m, end of the distance range
};

// Shapes of the kind the response takes: steep low-energy fall-off over a short
// range, slow high-energy fall-off over 3000 m, rising power at small angles.
const Case kCases[] = {
    {"20 keV-like", 3.7, -0.62, 0.093, 160.0},
    {"1 MeV-like", 1.2, -0.95, 0.0061, 2000.0},
    {"100 MeV-like", -2.5, -1.31, 0.00125, 3000.0},
    {"rising power", 0.4, 0.35, 0.02, 500.0},
};

TEST(FitThreeParameterForm, RecoversTheFormToRounding) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    std::vector<FitPoint> points;
    for (double x : LogSpacedDistances(1.0, k.upper, 40)) {
      points.push_back({x, k.a + k.b * std::log(x) - k.c * x, 0.005 + 0.01 * (x / k.upper)});
    }
    const ThreeParameterFit fit = FitThreeParameterForm(points);
    ASSERT_TRUE(fit.solved);
    EXPECT_NEAR(fit.a, k.a, 1e-11);
    EXPECT_NEAR(fit.b, k.b, 1e-11);
    EXPECT_NEAR(fit.c, k.c, 1e-13);
    EXPECT_NEAR(ThreeParameterExponent(fit, k.upper), k.a + k.b * std::log(k.upper) - k.c * k.upper,
                1e-10);
  }
}

// Half the values carry 1% noise, half 20% noise. Stated as such, the
// weights let the fit follow the precise half; stated all alike, it cannot.
TEST(FitThreeParameterForm, WeightsLetPreciseValuesDominate) {
  const Case& k = kCases[1];
  std::mt19937_64 random(20261222);
  std::normal_distribution<double> unit(0.0, 1.0);
  const std::vector<double> x = LogSpacedDistances(1.0, k.upper, 60);
  const auto exact = [&](double xi) { return k.a + k.b * std::log(xi) - k.c * xi; };
  double worstWeighted = 0.0;
  double worstEqual = 0.0;
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<FitPoint> stated;
    std::vector<FitPoint> alike;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double s = i % 2 == 0 ? 0.01 : 0.2;
      const double y = exact(x[i]) + s * unit(random);
      stated.push_back({x[i], y, s});
      alike.push_back({x[i], y, 0.05});
    }
    const ThreeParameterFit weighted = FitThreeParameterForm(stated);
    const ThreeParameterFit equal = FitThreeParameterForm(alike);
    ASSERT_TRUE(weighted.solved && equal.solved);
    for (double xi : x) {
      worstWeighted =
          std::max(worstWeighted, std::fabs(ThreeParameterExponent(weighted, xi) - exact(xi)));
      worstEqual = std::max(worstEqual, std::fabs(ThreeParameterExponent(equal, xi) - exact(xi)));
    }
  }
  // 30 values of 1% fix the curve to about 1%, ends included.
  EXPECT_LT(worstWeighted, 0.03);
  EXPECT_GT(worstEqual, 4.0 * worstWeighted);
}

TEST(FitThreeParameterForm, ExactValuesGetTheFloorWeightNotInfinity) {
  std::vector<FitPoint> points;
  for (double x : LogSpacedDistances(1.0, 100.0, 10)) {
    points.push_back({x, 1.0 - 0.5 * std::log(x) - 0.01 * x, 0.0});
  }
  const ThreeParameterFit fit = FitThreeParameterForm(points);
  ASSERT_TRUE(fit.solved);
  EXPECT_NEAR(fit.b, -0.5, 1e-11);
}

// A response that seems to grow exponentially (short, noisy ranges can suggest
// it) is fitted with c held at zero; a pure power law is recovered exactly.
TEST(FitThreeParameterForm, NegativeCIsHeldAtZero) {
  std::vector<FitPoint> growing;
  std::vector<FitPoint> power;
  for (double x : LogSpacedDistances(1.0, 20.0, 12)) {
    growing.push_back({x, -1.0 - 1.0 * std::log(x) + 0.004 * x, 0.01});
    power.push_back({x, -1.0 - 1.0 * std::log(x), 0.01});
  }
  const ThreeParameterFit g = FitThreeParameterForm(growing);
  ASSERT_TRUE(g.solved);
  EXPECT_TRUE(g.cAtLowerBound);
  EXPECT_EQ(g.c, 0.0);
  EXPECT_GT(g.b, -1.0);  // the growth goes into a flatter power
  const ThreeParameterFit p = FitThreeParameterForm(power);
  ASSERT_TRUE(p.solved);
  EXPECT_NEAR(p.a, -1.0, 1e-11);
  EXPECT_NEAR(p.b, -1.0, 1e-11);
  EXPECT_NEAR(p.c, 0.0, 1e-12);
}

// Values over a short range that suggest slow attenuation: with a lower bound
// on c the fit keeps c on it and refits a and b, which still follow the values.
TEST(FitThreeParameterForm, CBelowItsLowerBoundIsHeldOnIt) {
  std::vector<FitPoint> points;
  for (double x : LogSpacedDistances(2.0, 30.0, 12)) {
    points.push_back({x, 0.5 - 1.0 * std::log(x) - 0.001 * x, 0.01});
  }
  const ThreeParameterFit free = FitThreeParameterForm(points);
  EXPECT_FALSE(free.cAtLowerBound);
  EXPECT_NEAR(free.c, 0.001, 1e-12);
  const ThreeParameterFit bounded = FitThreeParameterForm(points, 0.004);
  ASSERT_TRUE(bounded.solved);
  EXPECT_TRUE(bounded.cAtLowerBound);
  EXPECT_EQ(bounded.c, 0.004);
  for (const FitPoint& p : points) {
    EXPECT_NEAR(ThreeParameterExponent(bounded, p.x), p.y, 0.02);
  }
  // A bound below the free c changes nothing.
  EXPECT_NEAR(FitThreeParameterForm(points, 0.0005).c, 0.001, 1e-12);
}

// The coefficients the hand-written Householder QR that made the previous
// coefficient files gave on three fixtures (values of the form with a ripple,
// errors growing with distance; the last with c held on a lower bound):
// Eigen's QR reproduces them to rounding.
struct QrFixture {
  const char* name;
  double a, b, c, from, to;
  int count;
  double cLower;
  double fittedA, fittedB, fittedC;  // from the hand-written QR, printed with 17 digits
  bool held;
};
const QrFixture kQrFixtures[] = {
    {"1 MeV-like", 1.2, -0.95, 0.0061, 10.0, 2622.0, 30, 0.0, 1.2183953020905205,
     -0.95476057764378086, 0.006091476404014866, false},
    {"100 MeV-like", -2.5, -1.31, 0.00125, 10.0, 3000.0, 32, 0.0, -2.4800207496853899,
     -1.3153857813298775, 0.0012358300391129148, false},
    {"20 keV-like, c held", 3.7, -0.62, 0.093, 2.0, 15.0, 12, 0.15, 3.6033730574796734,
     -0.35260010896089733, 0.14999999999999999, true},
};

TEST(FitThreeParameterForm, ReproducesTheHandWrittenQr) {
  for (const QrFixture& k : kQrFixtures) {
    SCOPED_TRACE(k.name);
    std::vector<FitPoint> points;
    for (int i = 0; i < k.count; ++i) {
      const double x = k.from * std::pow(k.to / k.from, i / double(k.count - 1));
      const double ripple = 0.04 * std::sin(1.7 * i) + 0.02 * std::cos(0.45 * i * i);
      points.push_back(
          {x, k.a + k.b * std::log(x) - k.c * x + ripple, 0.004 + 0.03 * i / double(k.count)});
    }
    const ThreeParameterFit fit = FitThreeParameterForm(points, k.cLower);
    ASSERT_TRUE(fit.solved);
    EXPECT_EQ(fit.cAtLowerBound, k.held);
    EXPECT_NEAR(fit.a, k.fittedA, 1e-12 * std::fabs(k.fittedA));
    EXPECT_NEAR(fit.b, k.fittedB, 1e-12 * std::fabs(k.fittedB));
    EXPECT_NEAR(fit.c, k.fittedC, 1e-12 * std::fabs(k.fittedC));
  }
}

TEST(FitThreeParameterForm, TooFewOrDegeneratePointsAreNotSolved) {
  EXPECT_FALSE(FitThreeParameterForm({{1.0, 0.0, 0.01}, {2.0, 0.0, 0.01}}).solved);
  // Three values at one distance cannot separate a, b and c.
  EXPECT_FALSE(
      FitThreeParameterForm({{5.0, 0.0, 0.01}, {5.0, 0.1, 0.01}, {5.0, 0.2, 0.01}}).solved);
}

}  // namespace
}  // namespace talmero::lbrf
