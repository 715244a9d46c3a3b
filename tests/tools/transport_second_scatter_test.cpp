// The twice-scattered response two ways: the deterministic quadrature from
// the detector point (coarse panels here, a few per cent) and the Monte Carlo
// that follows only scatterings (photons end after the second; no
// secondaries, no bremsstrahlung), which exercises the next-event estimator
// of later collisions on its own. Near the source they must agree within the
// statistics and the coarse quadrature's error.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tools/lbrf/response_simulation.h"
#include "transport/physics_tables.h"
#include "transport/second_scatter.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

TEST(SecondScatter, QuadratureAgreesWithTheMonteCarloOfTheScatteringsOnly) {
  PhysicsTables physics;
  std::string error;
  ASSERT_TRUE(BuildPhysicsTables(transport_test::AirDataFolder(), 0.0012, physics, error)) << error;
  struct Case {
    double energy, angle;
  };
  const Case kCases[] = {{1.0, 45.0}, {0.1, 95.0}};
  const SecondScatterQuadrature coarse{6, 8, 12, 3, 3};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.energy);
    SimulationOptions o;
    o.dataFolder = transport_test::AirDataFolder();
    o.energies = {c.energy};
    o.angles = {c.angle};
    o.distances = {10.0};
    o.histories = 40000;
    o.chunkSize = 5000;
    o.threads = 2;
    o.bremsstrahlung = false;
    o.maxScatterings = 2;
    ResponseTable table;
    SimulationExtras extras;
    ASSERT_TRUE(SimulateResponse(o, table, extras, error)) << error;
    const double mc = extras.monteCarlo[0];
    const double sigma = table.relativeError[0] * table.value[0];
    const double quadrature = SecondScatterResponse(physics, c.energy, c.angle, 1000.0, coarse);
    EXPECT_LT(sigma, 0.08 * mc);
    EXPECT_NEAR(mc, quadrature, 4.0 * sigma + 0.03 * quadrature);
  }
}

}  // namespace
}  // namespace talmero::lbrf
