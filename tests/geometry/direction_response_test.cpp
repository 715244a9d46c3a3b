// The per-direction integrand: the scattering angle stays defined along the
// source-detector line, and a slab of zero thickness leaves every dose exactly
// as without a shield.
#include <array>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "geometry/building/building_dose.h"
#include "geometry/direction_response.h"
#include "geometry/silo/silo_dose.h"
#include "geometry/wall/wall_dose.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"
#include "tests/support/fixture_tables.h"

namespace talmero {
namespace {

using testing::FixtureTables;

TEST(ScatteringAngle, StaysDefinedAlongTheSourceDetectorLine) {
  // The direction that points at the detector: phi = 0, mu = sin alpha. Its
  // cosine of the scattering angle rounds above 1 for some elevations.
  std::int32_t roundedAboveOne = 0;
  for (std::int32_t k = 1; k < 2000; ++k) {
    const double alpha = k * 7.5e-4;
    const double mu = std::sin(alpha);
    const double cosPsi =
        std::cos(alpha) * std::cos(0.0) * std::sqrt(1.0 - mu * mu) + std::sin(alpha) * mu;
    if (cosPsi > 1.0) {
      ++roundedAboveOne;
    }
    const double psi = ScatteringAngleDegrees(alpha, mu, 0.0);
    ASSERT_FALSE(std::isnan(psi)) << "alpha = " << alpha;
    EXPECT_LT(psi, 1e-5) << "alpha = " << alpha;
  }
  EXPECT_GT(roundedAboveOne, 0) << "no elevation tested the clamp";
}

TEST(ScatteringAngle, IsTheAngleToTheDetectorInDegrees) {
  // Horizontal detector, straight-up direction: 90 degrees; opposite
  // horizontal direction: 180 degrees.
  EXPECT_NEAR(ScatteringAngleDegrees(0.0, 1.0, 0.3), 90.0, 1e-12);
  EXPECT_NEAR(ScatteringAngleDegrees(0.0, 0.0, std::acos(-1.0)), 180.0, 1e-6);
}

TEST(SlabShield, ZeroThicknessGivesTheUnshieldedDose) {
  const LbrfTables& tables = FixtureTables();
  GaussRule rule;
  MakeGaussRule(8, rule);
  const SlabShield none{kNoShield, 0.0};
  const double pi = std::acos(-1.0);
  const std::array<double, 5> corners = {
      std::atan(6.0 / 10.0) - 0.1, std::atan(5.0 / 6.0) + pi * 0.5 - 0.1,
      std::atan(8.0 / 5.0) + pi - 0.1, pi * 2 - 0.1 - std::atan(8.0 / 10.0),
      -std::atan(8.0 / 10.0) - 0.1};
  for (const double E : {0.1, 0.662, 1.25, 6.0}) {
    double silo = 0;
    double wall = 0;
    double building = 0;
    SiloDose(tables, rule, none, E, 0.0012, 8, 0.6, 50.0, 0.2, silo);
    WallDose(tables, rule, none, E, 0.0012, 8, 2.0, 3.0, 60.0, 0.1, 0.3, wall);
    BuildingDose(tables, rule, none, E, 0.0012, 8, 5.0, 10.0, 6.0, 8.0, 2.0, 80.0, 0.05, corners,
                 0.1, building);
    ASSERT_GT(silo, 0.0);
    ASSERT_GT(wall, 0.0);
    ASSERT_GT(building, 0.0);
    for (const std::int32_t material : {kWater, kConcrete, kIron, kLead}) {
      SCOPED_TRACE(::testing::Message() << "E = " << E << ", material " << material);
      const SlabShield bare{material, 0.0};
      double shielded = 0;
      SiloDose(tables, rule, bare, E, 0.0012, 8, 0.6, 50.0, 0.2, shielded);
      EXPECT_EQ(shielded, silo);
      WallDose(tables, rule, bare, E, 0.0012, 8, 2.0, 3.0, 60.0, 0.1, 0.3, shielded);
      EXPECT_EQ(shielded, wall);
      BuildingDose(tables, rule, bare, E, 0.0012, 8, 5.0, 10.0, 6.0, 8.0, 2.0, 80.0, 0.05, corners,
                   0.1, shielded);
      EXPECT_EQ(shielded, building);
    }
  }
}

TEST(SlabShield, ThickerSlabsLetLessThrough) {
  const LbrfTables& tables = FixtureTables();
  GaussRule rule;
  MakeGaussRule(8, rule);
  double previous = 0;
  SiloDose(tables, rule, SlabShield{kNoShield, 0.0}, 1.25, 0.0012, 8, 0.6, 50.0, 0.2, previous);
  for (const double tau : {0.5, 1.0, 2.0, 4.0}) {
    SCOPED_TRACE(::testing::Message() << "tau = " << tau);
    double dose = 0;
    SiloDose(tables, rule, SlabShield{kLead, tau}, 1.25, 0.0012, 8, 0.6, 50.0, 0.2, dose);
    EXPECT_GT(dose, 0.0);
    EXPECT_LT(dose, previous);
    previous = dose;
  }
}

}  // namespace
}  // namespace talmero
