// The split evaluations that the dose integrations hoist out of their node
// loops must give, bit for bit, what the direct kernels give: the line-beam
// response from LbrfRowGroup and LbrfNodeAngle against EvaluateLbrf, and the
// slab buildup from SlabBuildupGroup against SlabBuildup, on many random
// inputs that include grid values, set and range boundaries and the guards.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "physics/gp_coefficients.h"
#include "physics/lbrf.h"
#include "physics/lbrf_grid.h"
#include "physics/lbrf_row.h"
#include "physics/lbrf_tables.h"
#include "physics/slab_buildup.h"
#include "physics/slab_buildup_group.h"
#include "tests/support/fixture_tables.h"

namespace talmero {
namespace {

using testing::FixtureTables;

// The fixture tables with coefficients that fall steeply with energy at both
// ends of the grids, so that energy extrapolation reaches W <= 0.
LbrfTables SteepTables() {
  LbrfTables tables = FixtureTables();
  for (int j = 0; j < 20; ++j) {
    tables.a[0][1][j] = tables.a[0][0][j] + 1.0;
    tables.a[1][3][j] = tables.a[1][4][j] + 1.0;
  }
  return tables;
}

std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// Energies: log-uniform over and beyond 0.02 to 100 MeV, plus every grid
// energy of both sets and the set switch.
std::vector<double> Energies(std::mt19937_64& random) {
  std::vector<double> energies = {0.02,  0.015, 15.0, std::nextafter(15.0, 20.0),
                                  100.0, 0.001, 300.0};
  for (const float E : kLbrfLowEnergies) {
    energies.push_back(E);
  }
  for (const float E : kLbrfHighEnergies) {
    energies.push_back(E);
  }
  std::uniform_real_distribution<double> logE(std::log(0.005), std::log(200.0));
  for (int k = 0; k < 300; ++k) {
    energies.push_back(std::exp(logE(random)));
  }
  return energies;
}

// Angles: uniform over 0 to 180 degrees, plus both ends and every grid angle.
std::vector<double> Angles(std::mt19937_64& random) {
  std::vector<double> angles = {0.0, 180.0, 1e-9, 179.999999};
  for (const float phi : kLbrfLowAngles) {
    angles.push_back(phi);
  }
  for (const float phi : kLbrfHighAngles) {
    angles.push_back(phi);
  }
  std::uniform_real_distribution<double> phi(0.0, 180.0);
  for (int k = 0; k < 60; ++k) {
    angles.push_back(phi(random));
  }
  return angles;
}

// Returns the number of zero responses at a positive distance (the W <= 0 guard).
int ExpectSplitLbrfMatchesDirect(const LbrfTables& tables, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const std::vector<double> energies = Energies(random);
  const std::vector<double> angles = Angles(random);
  std::vector<LbrfNodeAngle> nodes;
  for (const double phi : angles) {
    nodes.push_back(MakeLbrfNodeAngle(phi));
  }
  std::uniform_real_distribution<double> logX(std::log(0.5), std::log(3000.0));
  std::uniform_real_distribution<double> rho(0.0004, 0.0025);
  int compared = 0;
  int zeros = 0;
  int guarded = 0;
  for (const double E : energies) {
    for (int k = 0; k < 6; ++k) {
      const double x = k == 0 ? 0.0 : (k == 1 ? -3.0 : std::exp(logX(random)));
      const double density = k == 2 ? 0.0012 : rho(random);
      const LbrfRowGroup row = MakeLbrfRowGroup(tables, E, x, density);
      for (std::size_t n = 0; n < angles.size(); ++n) {
        const double direct = EvaluateLbrf(tables, E, angles[n], x, density);
        const double split = EvaluateLbrfNode(row, nodes[n]);
        if (Bits(split) != Bits(direct)) {
          ADD_FAILURE() << "E " << E << " phi " << angles[n] << " x " << x << " rho " << density
                        << ": direct " << direct << " split " << split;
          return 0;
        }
        ++compared;
        zeros += direct == 0.0 ? 1 : 0;
        guarded += (direct == 0.0 && x > 0.0) ? 1 : 0;
      }
    }
  }
  EXPECT_GT(compared, 100000);
  EXPECT_GT(zeros, 0);  // the distance guard was reached
  return guarded;
}

TEST(SplitLbrf, BitIdenticalToTheDirectEvaluation) {
  ExpectSplitLbrfMatchesDirect(FixtureTables(), 1);
}

TEST(SplitLbrf, BitIdenticalWhereTheGuardsReturnZero) {
  EXPECT_GT(ExpectSplitLbrfMatchesDirect(SteepTables(), 2), 0);
}

TEST(SplitSlabBuildup, BitIdenticalToSlabBuildup) {
  std::mt19937_64 random(3);
  std::vector<double> energies = {0.015,
                                  std::nextafter(0.015, 0.0),
                                  0.0149,
                                  15.0,
                                  std::nextafter(15.0, 20.0),
                                  0.02,
                                  0.035,
                                  1.25,
                                  12.0};
  for (const float E : kGpEnergyGrid) {
    energies.push_back(E);
  }
  std::uniform_real_distribution<double> logE(std::log(0.01), std::log(20.0));
  for (int k = 0; k < 400; ++k) {
    energies.push_back(std::exp(logE(random)));
  }
  std::vector<double> thicknesses = {0.0, -1.0, 1e-12, 1.0, 40.0, std::nextafter(40.0, 50.0), 45.0};
  std::uniform_real_distribution<double> t(0.0, 42.0);
  for (int k = 0; k < 200; ++k) {
    thicknesses.push_back(t(random));
  }
  int compared = 0;
  for (std::int32_t m = 0; m <= 6; ++m) {
    for (const double E : energies) {
      const SlabBuildupGroup group = MakeSlabBuildupGroup(m, E);
      for (const double thickness : thicknesses) {
        const double direct = SlabBuildup(m, E, thickness);
        const double split = EvaluateSlabBuildup(group, thickness);
        if (Bits(split) != Bits(direct)) {
          ADD_FAILURE() << "m " << m << " E " << E << " t " << thickness << ": direct " << direct
                        << " split " << split;
          return;
        }
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

// The hoisting the dose integrations may do without the group record:
// InterpolateGpParameters once per group, the range checks per node, then
// GpBuildupFactor.
TEST(SplitSlabBuildup, HoistedParametersGiveTheSameBits) {
  std::mt19937_64 random(4);
  std::uniform_real_distribution<double> logE(std::log(0.015), std::log(15.0));
  std::uniform_real_distribution<double> t(1e-6, 40.0);
  for (std::int32_t m = 2; m <= 5; ++m) {
    for (int k = 0; k < 200; ++k) {
      const double E = std::exp(logE(random));
      const GpParameters P = InterpolateGpParameters(m, E);
      for (int n = 0; n < 50; ++n) {
        const double thickness = t(random);
        ASSERT_EQ(Bits(GpBuildupFactor(P, thickness)), Bits(SlabBuildup(m, E, thickness)))
            << "m " << m << " E " << E << " t " << thickness;
      }
    }
  }
}

}  // namespace
}  // namespace talmero
