// The per-direction integrand: the scattering angle stays defined along the
// source-detector line, and a slab of zero thickness leaves every dose exactly
// as without a shield.
#include <array>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "geometry/direction_response.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"
#include "tests/reference/building_dose.h"
#include "tests/reference/silo_dose.h"
#include "tests/reference/wall_dose.h"
#include "tests/support/fixture_tables.h"

namespace talmero {
namespace {

using testing::FixtureTables;

// The wall (R, Hs) and building (X1, X2, Y1, Y2, Hs) of the zero-thickness
// comparison, in metres.
constexpr WallEdge kWall{2.0, 3.0};
constexpr BuildingWalls kBuilding{5.0, 10.0, 6.0, 8.0, 2.0};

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
  const SlabShield none{ShieldMaterial::kNone, 0.0};
  const double pi = std::acos(-1.0);
  const std::array<double, 5> corners = {
      std::atan(6.0 / 10.0) - 0.1, std::atan(5.0 / 6.0) + pi * 0.5 - 0.1,
      std::atan(8.0 / 5.0) + pi - 0.1, pi * 2 - 0.1 - std::atan(8.0 / 10.0),
      -std::atan(8.0 / 10.0) - 0.1};
  for (const double E : {0.1, 0.662, 1.25, 6.0}) {
    const double silo = SiloDose(tables, rule, 8, 0.6, GroupAtRow{E, 0.0012, 50.0, none}, 0.2);
    const double wall =
        WallDose(tables, rule, 8, kWall, GroupAtRow{E, 0.0012, 60.0, none}, 0.1, 0.3);
    const double building = BuildingDose(tables, rule, 8, kBuilding, {corners, 0.1},
                                         GroupAtRow{E, 0.0012, 80.0, none}, 0.05);
    ASSERT_GT(silo, 0.0);
    ASSERT_GT(wall, 0.0);
    ASSERT_GT(building, 0.0);
    for (const ShieldMaterial material : {ShieldMaterial::kWater, ShieldMaterial::kConcrete,
                                          ShieldMaterial::kIron, ShieldMaterial::kLead}) {
      SCOPED_TRACE(::testing::Message() << "E = " << E << ", material " << CodeOf(material));
      const SlabShield bare{material, 0.0};
      EXPECT_EQ(SiloDose(tables, rule, 8, 0.6, GroupAtRow{E, 0.0012, 50.0, bare}, 0.2), silo);
      EXPECT_EQ(WallDose(tables, rule, 8, kWall, GroupAtRow{E, 0.0012, 60.0, bare}, 0.1, 0.3),
                wall);
      EXPECT_EQ(BuildingDose(tables, rule, 8, kBuilding, {corners, 0.1},
                             GroupAtRow{E, 0.0012, 80.0, bare}, 0.05),
                building);
    }
  }
}

TEST(SlabShield, ThickerSlabsLetLessThrough) {
  const LbrfTables& tables = FixtureTables();
  GaussRule rule;
  MakeGaussRule(8, rule);
  double previous =
      SiloDose(tables, rule, 8, 0.6,
               GroupAtRow{1.25, 0.0012, 50.0, SlabShield{ShieldMaterial::kNone, 0.0}}, 0.2);
  for (const double tau : {0.5, 1.0, 2.0, 4.0}) {
    SCOPED_TRACE(::testing::Message() << "tau = " << tau);
    const double dose =
        SiloDose(tables, rule, 8, 0.6,
                 GroupAtRow{1.25, 0.0012, 50.0, SlabShield{ShieldMaterial::kLead, tau}}, 0.2);
    EXPECT_GT(dose, 0.0);
    EXPECT_LT(dose, previous);
    previous = dose;
  }
}

}  // namespace
}  // namespace talmero
