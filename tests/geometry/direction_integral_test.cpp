// The three direction integrals with a response of 1 at every node: the
// result is then the fraction of an isotropic source's photons that escapes
// the structure, which the geometry alone fixes.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "physics/gauss_rule.h"
#include "tests/reference/building_dose.h"
#include "tests/reference/silo_dose.h"
#include "tests/reference/wall_dose.h"

namespace talmero {
namespace {

constexpr std::int32_t kOrders[] = {4, 8, 16, 32};
const double kPi = std::acos(-1.0);

GaussRule RuleOfOrder(std::int32_t N) {
  GaussRule rule;
  MakeGaussRule(N, rule);
  return rule;
}

double Unit(double /*mu*/, double /*phi*/) {
  return 1.0;
}

// The corner azimuths as the building case forms them for a detector at azimuth beta.
std::array<double, 5> Corners(const BuildingWalls& w, double beta) {
  return {
      std::atan(w.Y1 / w.X2) - beta,       std::atan(w.X1 / w.Y1) + kPi * 0.5 - beta,
      std::atan(w.Y2 / w.X1) + kPi - beta, kPi * 2 - beta - std::atan(w.Y2 / w.X2),
      -std::atan(w.Y2 / w.X2) - beta,
  };
}

TEST(SiloCone, UnitResponseGivesTheConeFractionAtEveryOrder) {
  // c = Hs / sqrt(R^2 + Hs^2) for a few silos, from a wide open top to a narrow one.
  const double kCosines[] = {0.1, 1.0 / std::sqrt(2.0), 0.8, 0.999};
  for (const std::int32_t N : kOrders) {
    const GaussRule rule = RuleOfOrder(N);
    for (const double c : kCosines) {
      SCOPED_TRACE(::testing::Message() << "order " << N << ", c = " << c);
      // The stored rules are single precision: their weights sum to 2 only to about 1e-8.
      EXPECT_NEAR(IntegrateSiloCone(rule, N, c, Unit), (1 - c) / 2, 5e-8);
    }
  }
}

TEST(SiloCone, ZeroRadiusGivesZeroWithoutDividing) {
  const GaussRule rule = RuleOfOrder(8);
  double mostRecentMu = 0;
  const double dose = IntegrateSiloCone(rule, 8, 1.0, [&](double mu, double) {
    mostRecentMu = mu;
    return 1.0;
  });
  EXPECT_EQ(dose, 0.0);
  EXPECT_EQ(mostRecentMu, 1.0);
}

TEST(WallEscape, UnitResponseGivesTheEscapingFractionWhateverTheDetectorAzimuth) {
  // R = 2 m, Hs = 3 m: 0.34358 to five decimals at orders 8 to 32 for any beta.
  const double kBetas[] = {-1.2, -0.4, 0.0, 0.3, 1.0, 1.5};
  for (const std::int32_t N : {8, 16, 32}) {
    const GaussRule rule = RuleOfOrder(N);
    for (const double beta : kBetas) {
      SCOPED_TRACE(::testing::Message() << "order " << N << ", beta = " << beta);
      EXPECT_NEAR(IntegrateWallEscape(rule, N, WallEdge{2.0, 3.0}, beta, Unit), 0.34358, 5e-6);
    }
  }
  const GaussRule rule4 = RuleOfOrder(4);
  EXPECT_NEAR(IntegrateWallEscape(rule4, 4, WallEdge{2.0, 3.0}, 0.0, Unit), 0.34359, 5e-6);
}

TEST(WallEscape, AwaySectorHoldsHalfTheUpperHemisphere) {
  // Counting only the nodes that face away from the wall gives pi / (4 pi).
  const GaussRule rule = RuleOfOrder(16);
  for (const double beta : {-0.7, 0.0, 0.9}) {
    SCOPED_TRACE(::testing::Message() << "beta = " << beta);
    const double away =
        IntegrateWallEscape(rule, 16, WallEdge{2.0, 3.0}, beta, [&](double, double phi) {
          return std::cos(phi - beta) < 0 ? 1.0 : 0.0;
        });
    EXPECT_NEAR(away, 0.25, 1e-7);
  }
}

TEST(BuildingEscape, CubeAroundTheSourceGivesTheOpenTopsSixth) {
  const BuildingWalls cube{3.0, 3.0, 3.0, 3.0, 3.0};
  const double kBetas[] = {-1.0, -0.2, 0.0, 0.45, 1.3};
  for (const std::int32_t N : {8, 16, 32}) {
    const GaussRule rule = RuleOfOrder(N);
    for (const double beta : kBetas) {
      SCOPED_TRACE(::testing::Message() << "order " << N << ", beta = " << beta);
      const double fraction =
          IntegrateBuildingEscape(rule, N, cube, {Corners(cube, beta), beta}, Unit);
      EXPECT_NEAR(fraction, 1.0 / 6.0, 5e-8);
    }
  }
}

TEST(BuildingEscape, UnitResponseTendsToTheHemisphereAndToNothing) {
  const GaussRule rule = RuleOfOrder(32);
  const BuildingWalls shallow{5.0, 4.0, 6.0, 3.0, 0.01};
  const BuildingWalls deep{5.0, 4.0, 6.0, 3.0, 1000.0};
  EXPECT_NEAR(IntegrateBuildingEscape(rule, 32, shallow, {Corners(shallow, 0.2), 0.2}, Unit), 0.5,
              2e-3);
  EXPECT_NEAR(IntegrateBuildingEscape(rule, 32, deep, {Corners(deep, 0.2), 0.2}, Unit), 0.0, 1e-5);
}

TEST(BuildingEscape, SymmetricBuildingGivesEqualLeftAndRightSectors) {
  // X1 = X2 and Y1 = Y2 with the detector on the front-wall normal (beta = 0):
  // the integrand cos phi, like the line-beam response, is mirror-symmetric.
  const BuildingWalls walls{4.0, 4.0, 7.0, 7.0, 2.5};
  const std::array<double, 5> c = Corners(walls, 0.0);
  for (const std::int32_t N : kOrders) {
    SCOPED_TRACE(::testing::Message() << "order " << N);
    const GaussRule rule = RuleOfOrder(N);
    auto inSector = [&](double lo, double hi) {
      return IntegrateBuildingEscape(rule, N, walls, {c, 0.0}, [&](double mu, double phi) {
        return phi > lo && phi < hi ? 1.0 + mu * std::cos(phi) : 0.0;
      });
    };
    const double left = inSector(c[0], c[1]);
    const double right = inSector(c[2], c[3]);
    EXPECT_GT(left, 0.0);
    EXPECT_NEAR(left, right, 1e-14);
  }
}

}  // namespace
}  // namespace talmero
