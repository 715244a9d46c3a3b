// The Monte Carlo's estimators on the simplest configuration, a bare
// isotropic point source in infinite air: the once-scattered dose against a
// quadrature of the once-scattered line-beam response over the emission
// directions, and the next-event ring estimate against a track-length
// estimate in a thin spherical shell (the dose of an isotropic source depends
// on the distance only). And the result of a run does not depend on the
// number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "montecarlo/monte_carlo.h"
#include "transport/first_collision.h"
#include "transport/ring_detectors.h"

namespace talmero::montecarlo {
namespace {

std::string DataFolder() {
  return std::string(TALMERO_SOURCE_DIR) + "/data/xs";
}

class BareSource : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    tables_ = new MonteCarloTables;
    std::string error;
    MaterialChoice materials;
    materials.wall = lbrf::OrdinaryConcreteComposition();
    ASSERT_TRUE(
        PrepareMonteCarloTables(DataFolder(), std::string(TALMERO_SOURCE_DIR) + "/data/conversion",
                                DoseQuantity::kAirDose, 0.0012, materials, true, *tables_, error))
        << error;
  }
  static void TearDownTestSuite() {
    delete tables_;
    tables_ = nullptr;
  }
  // Detectors at the source's height at the distances X (m).
  static MonteCarloProblem Problem(double E, std::vector<double> X) {
    MonteCarloProblem p;
    p.geometry = SiloGeometry{1.0, 1.0, 1.0, X.back()};
    p.rowX = std::move(X);
    p.energies = {E};
    p.frequencies = {1.0};
    return p;
  }
  static inline MonteCarloTables* tables_ = nullptr;
};

// (1/2) integral over phi of R1(phi, x) sin(phi): the once-scattered dose of
// an isotropic point source, in ln(phi) on composite Gauss-Legendre panels.
double OnceScatteredPointDose(const lbrf::PhysicsTables& t, double E, double xCm) {
  static constexpr double kNode[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                      0.8611363115940526};
  static constexpr double kWeight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                        0.3478548451374538};
  const double lo = std::log(1e-5);
  const double hi = std::log(lbrf::kPi);
  const int panels = 120;
  const double h = (hi - lo) / panels;
  double sum = 0;
  for (int p = 0; p < panels; ++p) {
    for (int k = 0; k < 4; ++k) {
      const double phi = std::exp(lo + (p + 0.5 + 0.5 * kNode[k]) * h);
      sum += 0.5 * h * kWeight[k] * phi * std::sin(phi) *
             lbrf::FirstCollisionResponse(t, E, phi * 180.0 / lbrf::kPi, xCm);
    }
  }
  return 0.5 * sum;
}

TEST_F(BareSource, OnceScatteredDoseAgreesWithTheQuadrature) {
  MonteCarloOptions o;
  o.site.bare = true;
  o.histories = 400000;
  o.threads = 2;
  o.maxScatterings = 1;
  o.splitting = false;
  const struct {
    double E;
    std::vector<double> X;
  } kCases[] = {{0.662, {50.0, 300.0}}, {6.2, {100.0, 600.0}}};
  for (const auto& c : kCases) {
    const MonteCarloResult result = RunMonteCarlo(*tables_, Problem(c.E, c.X), o);
    for (std::size_t k = 0; k < c.X.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "E " << c.E << " MeV, x " << c.X[k] << " m");
      const double q = OnceScatteredPointDose(tables_->physics, c.E, 100.0 * c.X[k]);
      const MonteCarloRow& row = result.rows[k];
      ASSERT_GT(q, 0.0);
      EXPECT_LT(row.relError, 0.03);
      EXPECT_LT(std::fabs(row.dose / q - 1.0), 4.0 * row.relError)
          << "quadrature " << q << " Monte Carlo " << row.dose << " +- " << row.relError;
    }
  }
}

TEST_F(BareSource, NextEventAgreesWithTrackLengthInAShell) {
  MonteCarloOptions o;
  o.site.bare = true;
  o.histories = 40000;
  o.threads = 2;
  o.averagingFraction = 0.05;
  // A shell 20 cm thick at 30 m from a 1.25 MeV source (about a fifth of a
  // mean free path).
  o.trackInner = 2990;
  o.trackOuter = 3010;
  const MonteCarloResult result = RunMonteCarlo(*tables_, Problem(1.25, {30.0}), o);
  const MonteCarloRow& row = result.rows[0];
  const double sigma = std::hypot(row.relError, result.trackLengthRelError);
  EXPECT_LT(row.relError, 0.04);
  EXPECT_LT(result.trackLengthRelError, 0.04);
  EXPECT_LT(std::fabs(row.dose / result.trackLengthDose - 1.0), 4.0 * sigma)
      << "next event " << row.dose << " +- " << row.relError << " track length "
      << result.trackLengthDose << " +- " << result.trackLengthRelError;
}

TEST_F(BareSource, TheResultDoesNotDependOnTheThreadCount) {
  MonteCarloOptions o;
  o.site.bare = true;
  o.histories = 1200;
  o.chunkSize = 100;
  MonteCarloProblem p = Problem(1.25, {100.0, 500.0});
  p.lineBeamDose = {1e-18, 1e-20};
  o.threads = 1;
  const MonteCarloResult one = RunMonteCarlo(*tables_, p, o);
  o.threads = 3;
  const MonteCarloResult three = RunMonteCarlo(*tables_, p, o);
  ASSERT_EQ(one.histories, 1200u);
  ASSERT_EQ(three.histories, one.histories);
  for (std::size_t k = 0; k < one.rows.size(); ++k) {
    EXPECT_EQ(one.rows[k].dose, three.rows[k].dose);
    EXPECT_EQ(one.rows[k].relError, three.rows[k].relError);
    EXPECT_EQ(one.rows[k].vov, three.rows[k].vov);
  }
}

// A bare source emitting into the silo's escape cone only (the line-beam
// method's source without its silo): a detector at the source's height,
// outside the cone, gets no uncollided dose, and less scattered dose than
// from the isotropic source.
TEST_F(BareSource, EmitsIntoTheEscapeConeAloneWhenAsked) {
  MonteCarloOptions o;
  o.site.bare = true;
  o.histories = 2000;
  const MonteCarloProblem p = Problem(1.25, {100.0});
  const MonteCarloResult isotropic = RunMonteCarlo(*tables_, p, o);
  o.escapeDirectionsOnly = true;
  const MonteCarloResult cone = RunMonteCarlo(*tables_, p, o);
  EXPECT_GT(isotropic.rows[0].uncollided, 0.0);
  EXPECT_EQ(cone.rows[0].uncollided, 0.0);
  EXPECT_GT(cone.rows[0].dose, 0.0);
  EXPECT_LT(cone.rows[0].dose, 0.5 * isotropic.rows[0].dose);
}

}  // namespace
}  // namespace talmero::montecarlo
