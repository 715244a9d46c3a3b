// The ring factor that stands for 1/L^2 in the next-event score, including
// the averaging tube about the ring's circle. In an infinite medium with a
// uniform density of isotropic emitters of attenuation mu, the fluence at any
// point of a ring is the integral of exp(-mu L) / (4 pi L^2) over all space,
// 1/mu exactly. The cases below make the tube a large share of that
// ((pi/2) a mu): scoring the tube as if at its radius, as the estimator once
// did, lost half of the share (8 to 40 % here); the tube mean keeps it all.
#include <cmath>

#include <gtest/gtest.h>

#include "transport/random.h"
#include "transport/ring_detectors.h"
#include "transport/ring_point.h"

namespace talmero::lbrf {
namespace {

TEST(RingPoint, TubeMeanJoinsThePointAndTheThinTube) {
  const double a = 0.3;
  // A ring much smaller than the tube is a point: the mean of 1/L^2 over a ball is 3/a^2.
  EXPECT_NEAR(TubeMeanInverseSquare(1e-6 * a, a) * a * a, 3.0, 1e-3);
  // A thin tube about a large ring: (2/a^2) asinh(a / 2R), nearly 1/(a R).
  const double R = 500.0 * a;
  EXPECT_NEAR(TubeMeanInverseSquare(R, a) / (2.0 / (a * a) * std::asinh(a / (2.0 * R))), 1.0, 1e-4);
}

TEST(RingPoint, InfiniteUniformMediumScoresItsWholeFluence) {
  struct Case {
    double ringRadius, height, tubeRadius, mu;  // cm, 1/cm
  };
  const Case kCases[] = {
      {1.0, 0.3, 0.1, 1.0},   // thin tube, R = 10 a
      {0.9, -2.0, 0.3, 1.0},  // R = 3 a
      {0.5, 1.0, 0.5, 1.0},   // R = a: the tube touches the axis
      {0.25, 0.0, 0.5, 1.0},  // R = a / 2: nearly a point
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ringRadius / c.tubeRadius);
    RandomState r = SeedRandomState(20261224, 1);
    // Emitters drawn about the ring point c0 = (R, 0, Z) with density
    // p(q) = mu exp(-mu r) / (4 pi r^2), r = |q - c0|; by the ring's symmetry
    // the mean of score / p is the ring's fluence.
    const int n = 200000;
    double sum = 0, sum2 = 0;
    for (int k = 0; k < n; ++k) {
      const double r0 = -std::log(UniformRandom(r)) / c.mu;
      const double w = 2.0 * UniformRandom(r) - 1.0;
      const double psi = 2.0 * kPi * UniformRandom(r);
      const double s = std::sqrt(1.0 - w * w);
      const double q[3] = {c.ringRadius + r0 * s * std::cos(psi), r0 * s * std::sin(psi),
                           c.height + r0 * w};
      const RingQuery query = MakeRingQuery(q, r);
      const double d2 = RingDistance2(query, c.ringRadius, c.height);
      const RingPoint point =
          ScoredRingPoint(query, c.ringRadius, c.height, d2, c.tubeRadius * c.tubeRadius, r);
      const double score = std::exp(-c.mu * std::sqrt(point.L2)) * point.g / (4.0 * kPi);
      const double p = c.mu * std::exp(-c.mu * r0) / (4.0 * kPi * r0 * r0);
      const double v = score / p * c.mu;
      sum += v;
      sum2 += v * v;
    }
    const double mean = sum / n;
    const double error = std::sqrt((sum2 / n - mean * mean) / (n - 1));
    EXPECT_LT(error, 0.012);
    EXPECT_NEAR(mean, 1.0, 4.0 * error);
  }
}

}  // namespace
}  // namespace talmero::lbrf
