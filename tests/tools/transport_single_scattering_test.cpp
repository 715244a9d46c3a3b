// The once-scattered line-beam response: the quadrature along the beam
// converges (doubling its panels changes nothing that matters), and the
// Monte Carlo's analog first collision agrees with it within its statistical
// error at several energies, angles and short distances.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/lbrf/response_simulation.h"
#include "transport/first_collision.h"
#include "transport/physics_tables.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

TEST(FirstCollisionQuadrature, ConvergesOnDoublingThePanels) {
  PhysicsTables tables;
  std::string error;
  ASSERT_TRUE(BuildPhysicsTables(transport_test::AirDataFolder(), 0.0012, tables, error)) << error;
  struct Case {
    double E, phi, xCm;
  };
  const Case kCases[] = {
      {0.02, 0.5, 100.0}, {0.02, 170.0, 1e4},  {1.0, 0.5, 100.0}, {1.0, 45.0, 1e5},
      {1.0, 170.0, 3e5},  {100.0, 0.5, 100.0}, {100.0, 2.0, 3e5}, {10.0, 90.0, 1e4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "E " << c.E << " phi " << c.phi << " x " << c.xCm);
    const double coarse = FirstCollisionResponse(tables, c.E, c.phi, c.xCm, 40);
    const double fine = FirstCollisionResponse(tables, c.E, c.phi, c.xCm, 80);
    ASSERT_GT(coarse, 0.0);
    EXPECT_NEAR(coarse / fine, 1.0, 1e-4);
  }
}

TEST(FirstCollisionQuadrature, AgreesWithTheAnalogFirstCollision) {
  SimulationOptions o;
  o.dataFolder = transport_test::AirDataFolder();
  o.energies = {0.1, 1.0, 15.0};
  o.angles = {15.0, 60.0, 150.0};
  o.distances = {2.0, 10.0, 50.0};
  o.histories = 6000;
  o.threads = 2;
  o.analogFirstCollision = true;
  ResponseTable table;
  SimulationExtras extras;
  std::string error;
  ASSERT_TRUE(SimulateResponse(o, table, extras, error)) << error;
  double chi2 = 0;
  int points = 0;
  for (std::size_t i = 0; i < table.value.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i);
    const double q = table.singleScattered[i];
    const double sigma = extras.analogFirstError[i];
    ASSERT_GT(q, 0.0);
    ASSERT_GT(sigma, 0.0);
    const double z = (extras.analogFirst[i] - q) / sigma;
    EXPECT_LT(std::fabs(z), 4.0) << "quadrature " << q << " analog " << extras.analogFirst[i];
    EXPECT_LT(sigma / q, 0.1);
    chi2 += z * z;
    ++points;
  }
  // The points share histories, so chi2 is only loosely a chi-square of 27 points.
  EXPECT_LT(chi2 / points, 3.0);
}

}  // namespace
}  // namespace talmero::lbrf
