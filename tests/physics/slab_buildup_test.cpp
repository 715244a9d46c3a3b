// The G-P slab buildup factor: its range checks, the interpolation of the
// coefficients in ln E (exact rows at grid energies, the three- and four-point
// rules), and buildup factors of the G-P formula quoted to six figures.
#include "physics/slab_buildup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/shield_material.h"
#include "physics/gp_coefficients.h"

namespace talmero {
namespace {

// The table columns of the shield materials.
constexpr std::int32_t kWater = MaterialIndex(ShieldMaterial::kWater);
constexpr std::int32_t kConcrete = MaterialIndex(ShieldMaterial::kConcrete);
constexpr std::int32_t kIron = MaterialIndex(ShieldMaterial::kIron);
constexpr std::int32_t kLead = MaterialIndex(ShieldMaterial::kLead);

GpParameters Row(std::int32_t m, std::size_t k) {
  const GpCoefficientRow& row = kGpCoefficientTable[m - 1][k];
  return {row[0], row[1], row[2], row[3], row[4]};
}

void ExpectSameParameters(const GpParameters& got, const GpParameters& expected) {
  EXPECT_EQ(got.b, expected.b);
  EXPECT_EQ(got.c, expected.c);
  EXPECT_EQ(got.a, expected.a);
  EXPECT_EQ(got.Xk, expected.Xk);
  EXPECT_EQ(got.d, expected.d);
}

TEST(SlabBuildup, OutsideTheDataTheFactorIsOne) {
  const double above40 = std::nextafter(40.0, 100.0);
  struct Case {
    const char* what;
    std::int32_t m;
    double E;
    double t;
  };
  const Case kCases[] = {
      {"zero thickness", kWater, 1.0, 0.0},
      {"negative thickness", kLead, 1.0, -1.0},
      {"energy below 0.015 MeV", kWater, 0.0149, 5.0},
      {"energy above 15 MeV", kWater, std::nextafter(15.0, 20.0), 5.0},
      {"material index 0", 0, 1.0, 5.0},
      {"material index 6", 6, 1.0, 5.0},
      {"just beyond 40 mean free paths", kWater, 1.0, above40},
      {"far beyond 40 mean free paths", kIron, 1.0, 1000.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SlabBuildup(c.m, c.E, c.t), 1.0);
  }
}

TEST(SlabBuildup, GridEnergyGivesItsRowExactly) {
  // Every data row of the shield materials: the first data energy unchanged,
  // the next one through the three-point rule, the inner ones through the
  // four-point rule, and the last through the three-point rule at the top.
  for (std::int32_t m = kWater; m <= kLead; ++m) {
    const std::size_t first = (m == kLead) ? 2 : 0;
    for (std::size_t k = first; k < kGpEnergyGrid.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "m = " << m << ", E = " << kGpEnergyGrid[k]);
      ExpectSameParameters(InterpolateGpParameters(m, kGpEnergyGrid[k]), Row(m, k));
    }
  }
}

TEST(SlabBuildup, InterpolatedCoefficients) {
  // Iron at 1.25 MeV: the four-point rule through 0.8, 1, 1.5 and 2 MeV.
  const GpParameters iron = InterpolateGpParameters(kIron, 1.25);
  EXPECT_NEAR(iron.b, 1.79109, 5e-6);
  EXPECT_NEAR(iron.c, 1.21308, 5e-6);
  EXPECT_NEAR(iron.a, -0.0400299, 5e-8);
  EXPECT_NEAR(iron.Xk, 12.5558, 5e-5);
  EXPECT_NEAR(iron.d, 0.00146968, 5e-9);

  // Lead below its first data energy keeps the 0.03 MeV row unchanged.
  ExpectSameParameters(InterpolateGpParameters(kLead, 0.02), Row(kLead, 2));

  // 0.015 lies just above the stored 0.014999999664723873: the three-point
  // rule, a few parts in 10^8 away from the first row.
  const GpParameters water = InterpolateGpParameters(kWater, 0.015);
  const GpParameters first = Row(kWater, 0);
  EXPECT_NE(water.b, first.b);
  EXPECT_NEAR(water.b, first.b, 1e-6 * first.b);
  EXPECT_NEAR(water.d, first.d, 1e-6 * std::fabs(first.d));
}

TEST(SlabBuildup, BuildupFactorsToSixFigures) {
  struct Case {
    const char* what;
    std::int32_t m;
    double E;
    double t;
    double expected;
    double tolerance;  // half a unit of the sixth figure
  };
  const Case kCases[] = {
      {"water 1 MeV, t = 0.5", kWater, 1.0, 0.5, 1.49284, 5e-6},
      {"water 1 MeV, t = 1 gives b", kWater, 1.0, 1.0, 2.103, 5e-6},
      {"water 1 MeV, t = 5", kWater, 1.0, 5.0, 10.0413, 5e-5},
      {"water 1 MeV, t = 10", kWater, 1.0, 10.0, 26.4353, 5e-5},
      {"water 1 MeV, t = 40", kWater, 1.0, 40.0, 216.670, 5e-4},
      {"iron 1.25 MeV, four-point rule", kIron, 1.25, 5.0, 6.20252, 5e-6},
      {"concrete 12 MeV, three-point rule at the top", kConcrete, 12.0, 10.0, 3.56247, 5e-6},
      {"lead 0.02 MeV, below its first data energy", kLead, 0.02, 5.0, 1.01084, 5e-6},
      {"lead 0.035 MeV, three-point rule after K0", kLead, 0.035, 5.0, 1.01702, 5e-6},
      {"water 0.0175 MeV, three-point rule", kWater, 0.0175, 5.0, 1.68661, 5e-6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(SlabBuildup(c.m, c.E, c.t), c.expected, c.tolerance);
  }
}

TEST(SlabBuildup, FifteenMeVUsesTheFifteenMeVRow) {
  for (std::int32_t m = kWater; m <= kLead; ++m) {
    SCOPED_TRACE(m);
    ExpectSameParameters(InterpolateGpParameters(m, 15.0), Row(m, 24));
    EXPECT_EQ(SlabBuildup(m, 15.0, 3.0), GpBuildupFactor(Row(m, 24), 3.0));
  }
}

TEST(GpBuildupFactor, SpecialValuesOfK) {
  // K = c * t^a + d * T: with c = 1, a = 0, d = 0 it is exactly 1, and the
  // geometric series becomes linear in t.
  const GpParameters linear{2.5, 1.0, 0.0, 14.0, 0.0};
  EXPECT_EQ(GpBuildupFactor(linear, 3.0), 1.0 + 1.5 * 3.0);
  // K <= 0 gives no buildup.
  const GpParameters negative{2.5, 0.0, 0.0, 14.0, -0.5};
  EXPECT_EQ(GpBuildupFactor(negative, 3.0), 1.0);
}

TEST(GpTanhTerm, ClosedFormOfTheBlendingTerm) {
  for (const double z : {0.0, 0.3, 1.0, 2.0, 4.5, 6.99}) {
    SCOPED_TRACE(z);
    const double Xk = 14.0;
    const double blend = (std::tanh(z - 2.0) - std::tanh(-2.0)) / (1.0 - std::tanh(-2.0));
    EXPECT_NEAR(GpTanhTerm(z * Xk, Xk), blend, 1e-15);
  }
  EXPECT_EQ(GpTanhTerm(7.0 * 14.0, 14.0), 1.0);
  EXPECT_EQ(GpTanhTerm(1000.0, 14.0), 1.0);
}

}  // namespace
}  // namespace talmero
