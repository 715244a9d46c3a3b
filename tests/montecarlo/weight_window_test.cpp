// The line-beam weight window: splitting and roulette keep the mean (the
// silo's rows agree with the run on importance shells within the errors),
// the run stays independent of the thread count, and the tabulated response
// follows the model it was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "montecarlo/beam_importance.h"
#include "montecarlo/monte_carlo.h"

namespace talmero::montecarlo {
namespace {

// A smooth stand-in for the line-beam response: attenuation, the inverse
// square and a forward peak.
double StandInResponse(double E, double phiDeg, double xM) {
  const double c = std::cos(phiDeg * 3.14159265358979323846 / 180.0);
  return 1e-16 * E * std::exp(-xM / 500.0 + 2.0 * c) / (xM * xM);
}

class WeightWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    tables_ = new MonteCarloTables;
    std::string error;
    MaterialChoice materials;
    materials.wall.elements.clear();
    materials.ground.elements.clear();
    ASSERT_TRUE(PrepareMonteCarloTables(std::string(TALMERO_SOURCE_DIR) + "/data/xs",
                                        std::string(TALMERO_SOURCE_DIR) + "/data/conversion",
                                        DoseQuantity::kAirDose, 0.0012, materials, true, *tables_,
                                        error))
        << error;
  }
  static void TearDownTestSuite() {
    delete tables_;
    tables_ = nullptr;
  }
  // The silo S1 (radius 2 m, source 2 m below the rim; rings) or a roofless
  // building (point detectors), detectors at the source's height, black
  // walls, infinite air.
  static MonteCarloProblem Site(bool window, bool building = false) {
    MonteCarloProblem p;
    p.rowX = {100.0, 300.0, 600.0};
    if (building) {
      p.geometry = BuildingGeometry{1.0, 1.0, 5.0, 6.0, 4.0, 7.0, 0.0, p.rowX.back()};
    } else {
      p.geometry = SiloGeometry{2.0, 2.0, 2.0, p.rowX.back()};
    }
    p.lineBeamDose = {5e-19, 5e-20, 2e-21};
    p.energies = {1.25};
    p.frequencies = {1.0};
    if (window) {
      p.beamResponse = StandInResponse;
    }
    return p;
  }
  static inline MonteCarloTables* tables_ = nullptr;
};

TEST_F(WeightWindow, KeepsTheMeanOfTheImportanceShells) {
  MonteCarloOptions o;
  o.histories = 12000;
  o.threads = 2;
  for (const bool building : {false, true}) {
    const MonteCarloResult shells = RunMonteCarlo(*tables_, Site(false, building), o);
    const MonteCarloResult window = RunMonteCarlo(*tables_, Site(true, building), o);
    ASSERT_FALSE(shells.weightWindow);
    ASSERT_TRUE(window.weightWindow);
    for (std::size_t k = 0; k < shells.rows.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << (building ? "building" : "silo") << " row " << k);
      const MonteCarloRow& a = shells.rows[k];
      const MonteCarloRow& b = window.rows[k];
      ASSERT_GT(a.dose, 0.0);
      EXPECT_LT(b.relError, 0.15) << "shells " << a.relError << " " << shells.histories;
      const double sigma = std::hypot(a.relError, b.relError);
      EXPECT_LT(std::fabs(b.dose / a.dose - 1.0), 4.0 * sigma)
          << "shells " << a.dose << " +- " << a.relError << ", window " << b.dose << " +- "
          << b.relError;
    }
  }
}

TEST_F(WeightWindow, TheResultDoesNotDependOnTheThreadCount) {
  MonteCarloOptions o;
  o.histories = 600;
  o.chunkSize = 50;
  o.threads = 1;
  const MonteCarloResult one = RunMonteCarlo(*tables_, Site(true), o);
  o.threads = 3;
  const MonteCarloResult three = RunMonteCarlo(*tables_, Site(true), o);
  ASSERT_EQ(three.histories, one.histories);
  for (std::size_t k = 0; k < one.rows.size(); ++k) {
    EXPECT_EQ(one.rows[k].dose, three.rows[k].dose);
    EXPECT_EQ(one.rows[k].relError, three.rows[k].relError);
    EXPECT_EQ(one.rows[k].vov, three.rows[k].vov);
  }
}

TEST(BeamImportance, FollowsTheResponseItWasMadeFrom) {
  const BeamImportance importance(StandInResponse, 0.02, 2.0, 300000.0, {{10000.0, 0, 0, 1.0}},
                                  false);
  for (const double E : {0.05, 0.3, 1.25}) {
    for (const double phi : {2.5, 40.0, 90.0, 160.0}) {
      for (const double x : {30.0, 400.0, 1700.0}) {
        const double c = std::cos(phi * 3.14159265358979323846 / 180.0);
        const double expected = StandInResponse(E, phi, x);
        EXPECT_NEAR(importance.Response(E, c, 100.0 * x) / expected, 1.0, 0.02)
            << E << " MeV, " << phi << " degrees, " << x << " m";
      }
    }
  }
  // A photon at the source heading for the detector point matters more than
  // one heading away from it.
  const double p[3] = {0, 0, 0};
  const double toward[3] = {1, 0, 0}, away[3] = {-1, 0, 0};
  EXPECT_GT(importance.At(p, toward, 1.0), 10.0 * importance.At(p, away, 1.0));
}

}  // namespace
}  // namespace talmero::montecarlo
