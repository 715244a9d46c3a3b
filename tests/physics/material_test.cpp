// Mass attenuation coefficients: exact hits on tabulated energies, log-log
// interpolation between them, lead's absorption edges, and the ends of the
// table. Reference values are those of the attenuation table's own
// interpolation rule, quoted to the digits shown.
#include "physics/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/shield_material.h"

namespace talmero {
namespace {

// The table columns of the materials.
constexpr std::int32_t kAir = kAirMaterialIndex;
constexpr std::int32_t kWater = MaterialIndex(ShieldMaterial::kWater);
constexpr std::int32_t kIron = MaterialIndex(ShieldMaterial::kIron);
constexpr std::int32_t kLead = MaterialIndex(ShieldMaterial::kLead);

// The single-precision value of a grid energy, as the table holds it.
constexpr double Stored(float energy) {
  return energy;
}

TEST(InterpolateMaterial, TabulatedEnergyGivesTheTabulatedValueExactly) {
  struct Case {
    const char* what;
    std::int32_t m;
    double E;
    double expected;
  };
  const Case kCases[] = {
      {"water at 1 MeV", kWater, 1.0, 0.0707},
      {"iron at 2 MeV", kIron, 2.0, 0.04265},
      {"lead at 0.5 MeV", kLead, 0.5, 0.1613},
      {"water at the stored 0.1 MeV", kWater, Stored(0.1f), 0.1707},
      {"lead exactly at the stored K edge: below-edge value", kLead, Stored(0.088004f), 1.61},
      {"lead exactly at the stored first L edge", kLead, Stored(0.01304f), 61},
      {"air at 10 MeV, the last pair", kAir, 10.0, 0.02045},
      {"lead at 10 MeV, the last pair", kLead, 10.0, 0.04972},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InterpolateMaterial(c.E, c.m), c.expected);
  }
}

TEST(InterpolateMaterial, BetweenEnergiesFollowsTheLogLogLine) {
  struct Case {
    const char* what;
    std::int32_t m;
    double E;
    double expected;
    double tolerance;  // half a unit of the last digit quoted
  };
  const Case kCases[] = {
      {"water at 0.662 MeV", kWater, 0.662, 0.085680, 5e-7},
      {"lead at 1.25 MeV", kLead, 1.25, 0.059967, 5e-7},
      // 0.1 typed as a double lies just below the stored 0.10000000149011612.
      {"water at 0.1 MeV typed", kWater, 0.1, 0.1707000008, 5e-11},
      // Just below the stored K edge 0.08800400048494339: towards the below-edge value.
      {"lead at 0.088004 MeV typed", kLead, 0.088004, 1.61, 1e-7},
      {"lead at 0.09 MeV, above the K edge", kLead, 0.09, 7.0200, 5e-5},
      {"lead at 0.085 MeV, below the K edge", kLead, 0.085, 1.8673, 5e-5},
      // Just above the stored 0.013039999641478062: from the above-edge value.
      {"lead at 0.01304 MeV typed", kLead, 0.01304, 158, 1e-4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(InterpolateMaterial(c.E, c.m), c.expected, c.tolerance);
  }
  EXPECT_NE(InterpolateMaterial(0.1, kWater), 0.1707);
}

TEST(InterpolateMaterial, OutsideTheTable) {
  struct Case {
    const char* what;
    std::int32_t m;
    double E;
    double expected;
  };
  // Above 10 MeV: the log-log line through the 8 and 10 MeV pairs, up to
  // 15 MeV (the end of the buildup data), the 15 MeV value beyond. Expected
  // values from that line evaluated in double precision (to 1e-12).
  const Case kCases[] = {
      {"air at 12 MeV", kAir, 12.0, 0.019087934954966614},
      {"water at 10.5 MeV", kWater, 10.5, 0.02175559175993526},
      {"water at 15 MeV", kWater, 15.0, 0.018827861273650777},
      {"water at 100 MeV: the 15 MeV value", kWater, 100.0, 0.018827861273650777},
      {"iron at 100 MeV: the 15 MeV value", kIron, 100.0, 0.02999458881831998},
      {"lead at 12 MeV", kLead, 12.0, 0.05228619722656749},
      // Below the first energy the first pair is used.
      {"water at 0.005 MeV", kWater, 0.005, 5.223},
      {"lead at 0.005 MeV", kLead, 0.005, 130.6},
      {"lead at -1 MeV", kLead, -1.0, 130.6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(InterpolateMaterial(c.E, c.m), c.expected, 1e-12);
  }
}

TEST(InterpolateMaterial, NoEnergyOrIndexReadsOutsideTheTable) {
  EXPECT_TRUE(std::isnan(InterpolateMaterial(std::nan(""), kWater)));
  EXPECT_THROW((void)InterpolateMaterial(1.0, 0), std::out_of_range);
  EXPECT_THROW((void)InterpolateMaterial(1.0, 6), std::out_of_range);
  // Unshielded cases multiply air's value by a thickness of 0 at every energy.
  EXPECT_EQ(InterpolateMaterial(100.0, kAir) * 0.0, 0.0);
}

}  // namespace
}  // namespace talmero
