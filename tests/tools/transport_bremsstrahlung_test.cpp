// The thick-target bremsstrahlung of secondary electrons: the weighted photons
// carry the radiated energy of the spectrum above the lowest photon energy
// (the radiation yield Y(T) times T for the whole spectrum) in the expected
// number of photons, and the sampled emission cosines follow the angular
// density that the next-event estimator uses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "transport/bremsstrahlung.h"
#include "transport/cosine_quadrature.h"
#include "transport/physics_tables.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

TEST(Bremsstrahlung, WeightedPhotonsCarryTheRadiatedEnergy) {
  PhysicsTables tables;
  std::string error;
  ASSERT_TRUE(BuildPhysicsTables(transport_test::AirDataFolder(), 0.0012, tables, error)) << error;
  RandomState r = SeedRandomState(11, 0);
  BremsstrahlungEmission b;
  EXPECT_FALSE(SampleBremsstrahlung(tables.air, 0.5, r, b));  // below the electron threshold
  for (double T : {2.0, 20.0, 100.0}) {
    SCOPED_TRACE(::testing::Message() << "T " << T);
    const double Y = tables.air.RadiationYield(T);
    EXPECT_GT(Y, 0.0);
    EXPECT_LT(Y, 0.5);
    const double kmin = kBremsstrahlungMinPhotonEnergy;
    // Energy radiated above kmin by the spectrum 2Y (1 - k/T) dk, whose
    // integral from 0 to T is the radiated energy Y T.
    const double expected = Y * (T - kmin) * (T - kmin) / T;
    // Photons above kmin per electron: integral of 2Y (1 - k/T) / k dk.
    const double photons = 2.0 * Y * (std::log(T / kmin) - (1.0 - kmin / T));
    const int n = 40000;
    double energy = 0, number = 0, number2 = 0;
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(SampleBremsstrahlung(tables.air, T, r, b));
      ASSERT_GE(b.energy, kmin);
      ASSERT_LE(b.energy, T);
      energy += b.number * b.energy;
      number += b.number;
      number2 += b.number * b.number;
    }
    EXPECT_NEAR(energy / n, expected, 1e-9 * expected);
    const double mean = number / n;
    const double sigma = std::sqrt(std::max(0.0, number2 / n - mean * mean) / n);
    EXPECT_NEAR(mean, photons, 4 * sigma);
  }
}

TEST(Bremsstrahlung, EmissionCosinesFollowTheAngularDensity) {
  for (double b : {0.0, 0.5, 0.99, 0.9999}) {
    SCOPED_TRACE(::testing::Message() << "b " << b);
    RandomState r = SeedRandomState(5, static_cast<std::uint64_t>(b * 1e4));
    // Probability of mu > 0: (1 + b) / 2 from the cumulative of the density;
    // the density itself integrates to one (midpoint rule in ln(1 - mu)).
    const double expected = 0.5 * (1.0 + b);
    EXPECT_NEAR(IntegrateOverCosine([&](double mu) { return BremsstrahlungAngularDensity(b, mu); }),
                1.0, 1e-3);
    const int n = 50000;
    int forward = 0;
    for (int i = 0; i < n; ++i) {
      const double mu = SampleBremsstrahlungCosine(b, r);
      ASSERT_GE(mu, -1.0);
      ASSERT_LE(mu, 1.0);
      forward += mu > 0 ? 1 : 0;
    }
    const double p = static_cast<double>(forward) / n;
    EXPECT_NEAR(p, expected, 4 * std::sqrt(expected * (1 - expected) / n) + 1e-4);
  }
}

}  // namespace
}  // namespace talmero::lbrf
