// Fitting whole coefficient sets: the range rule, recovery of the coefficients
// from a table made by the form, and the grid points that must be reported as
// failing.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/tools/fit_synthetic_table.h"
#include "tools/lbrf/fit/fit_report.h"
#include "tools/lbrf/fit/grid_fit.h"

namespace talmero::lbrf {
namespace {

using testing::MakeSyntheticTable;
using testing::SyntheticAt;

TEST(SelectFitDistances, KeepsOnlyPreciseValuesInsideTheRange) {
  ResponseTable table = MakeSyntheticTable(0.005, 50);
  const std::size_t e = 0;
  const std::size_t a = 3;
  const FitRange range{2.0, 100.0};
  // Errors at the limit and above it are dropped; just below it kept.
  table.relativeError[table.Index(e, a, 10)] = 0.05;
  table.relativeError[table.Index(e, a, 11)] = 0.085;
  table.relativeError[table.Index(e, a, 12)] = 0.0499;
  table.value[table.Index(e, a, 13)] = 0.0;  // not scored
  const std::vector<std::size_t> chosen = SelectFitDistances(table, e, a, range);
  for (std::size_t x : chosen) {
    EXPECT_GE(table.distances[x], 2.0);
    EXPECT_LE(table.distances[x], 100.0);
    EXPECT_LT(table.relativeError[table.Index(e, a, x)], 0.05);
  }
  const auto has = [&](std::size_t x) {
    return std::find(chosen.begin(), chosen.end(), x) != chosen.end();
  };
  EXPECT_FALSE(has(10));
  EXPECT_FALSE(has(11));
  EXPECT_TRUE(has(12));
  EXPECT_FALSE(has(13));
  std::size_t inside = 0;
  for (double d : table.distances) {
    inside += d >= 2.0 && d <= 100.0;
  }
  EXPECT_EQ(chosen.size(), inside - 3);
}

// Where the precise values end before the range does, c is held at most at
// a few times mu(E0): a response made to fall three times as fast is fitted
// with c on the bound;
// with the values reaching the end of the range the same response is free.
TEST(FitGridPoint, BoundsCAboveWhereThePreciseValuesEndEarly) {
  const double E = 1.0;
  const double mfp = AirMeanFreePath(E);
  for (bool endsEarly : {true, false}) {
    SCOPED_TRACE(endsEarly ? "precise values end at 3 mean free paths" : "precise to the end");
    ResponseTable table = MakeSyntheticTable(0.005, 50);
    const std::size_t e = static_cast<std::size_t>(FindGridValue(table.energies, E));
    const std::size_t a = 10;
    for (std::size_t x = 0; x < table.distances.size(); ++x) {
      const double d = table.distances[x];
      table.value[table.Index(e, a, x)] =
          LbrfKappa() * E * std::pow(d, -1.0) * std::exp(-3.0 * d / mfp);
      if (endsEarly && d > 3.0 * mfp) {
        table.relativeError[table.Index(e, a, x)] = 0.3;
      }
    }
    const GridPointFit fit = FitGridPoint(table, e, a, 1, E, table.angles[a]);
    ASSERT_TRUE(fit.coefficients.solved);
    EXPECT_EQ(fit.endsEarly, endsEarly);
    EXPECT_EQ(fit.coefficients.cAtUpperBound, endsEarly);
    if (endsEarly) {
      EXPECT_NEAR(fit.coefficients.c, kFitUpperBoundOfC / mfp, 1e-8 / mfp);
      EXPECT_LE(fit.lastDistance, 3.0 * mfp);
    } else {
      EXPECT_NEAR(fit.coefficients.c, 3.0 / mfp, 1e-7 / mfp);
      EXPECT_LT(fit.largestDeviation, 1e-6);
    }
  }
}

// From 10 m to 20 mean free paths of each grid energy, never beyond 3000 m.
TEST(FitRangeForEnergy, TwentyMeanFreePathsCappedAt3000m) {
  for (double E : {0.02, 0.1, 1.0}) {
    SCOPED_TRACE(E);
    const FitRange range = FitRangeForEnergy(E);
    EXPECT_EQ(range.lower, 10.0);
    EXPECT_DOUBLE_EQ(range.upper, 20.0 * AirMeanFreePath(E));
  }
  EXPECT_EQ(FitRangeForEnergy(4.0).upper, 3000.0);
  EXPECT_NEAR(AirMeanFreePath(1.0), 131.1, 0.05);
  EXPECT_NEAR(AirMeanFreePath(0.7), 110.9, 0.05);
}

TEST(FitCoefficientSet, RecoversEveryGridPointOfBothSets) {
  const ResponseTable table = MakeSyntheticTable();
  for (const CoefficientSet& set : CoefficientSets()) {
    SCOPED_TRACE(set.fileName);
    const SetFit fit = FitCoefficientSet(table, set);
    ASSERT_TRUE(fit.error.empty()) << fit.error;
    ASSERT_EQ(fit.points.size(), set.energies.size() * set.angles.size());
    for (const GridPointFit& p : fit.points) {
      SCOPED_TRACE(::testing::Message() << p.energy << " MeV " << p.angle << " deg");
      const auto k = SyntheticAt(p.energy, p.angle);
      // Written to nine digits: the coefficients agree to that rounding.
      EXPECT_NEAR(p.coefficients.a, k.a, 1e-8 * std::fabs(k.a) + 1e-12);
      EXPECT_NEAR(p.coefficients.b, k.b, 1e-8 * std::fabs(k.b) + 1e-12);
      EXPECT_NEAR(p.coefficients.c, k.c, 1e-8 * k.c);
      EXPECT_TRUE(p.meetsQuality) << p.reason;
      EXPECT_LT(p.largestDeviation, 1e-5);
      EXPECT_GE(p.pointCount, kFitMinimumPoints);
      EXPECT_LE(p.lastDistance, p.range.upper);
    }
  }
}

TEST(FitCoefficientSet, ImpreciseOrMisfitGridPointsAreReportedWithTheReason) {
  ResponseTable table = MakeSyntheticTable();
  const CoefficientSet set = CoefficientSets()[0];
  const std::size_t e = static_cast<std::size_t>(FindGridValue(table.energies, set.energies[2]));
  const std::size_t noisy = static_cast<std::size_t>(FindGridValue(table.angles, set.angles[4]));
  const std::size_t bent = static_cast<std::size_t>(FindGridValue(table.angles, set.angles[7]));
  for (std::size_t x = 0; x < table.distances.size(); ++x) {
    // Every value of one grid point above 5% error: nothing qualifies.
    table.relativeError[table.Index(e, noisy, x)] = 0.06;
    // Another grid point with a 50% bump near 30 m that the form cannot follow.
    const double u = std::log(table.distances[x] / 30.0) / 0.3;
    table.value[table.Index(e, bent, x)] *= 1.0 + 0.5 * std::exp(-u * u);
  }
  const SetFit fit = FitCoefficientSet(table, set);
  ASSERT_TRUE(fit.error.empty());
  const GridPointFit& n = fit.points[2 * set.angles.size() + 4];
  const GridPointFit& b = fit.points[2 * set.angles.size() + 7];
  EXPECT_FALSE(n.meetsQuality);
  EXPECT_NE(n.reason.find("relative error below 5%"), std::string::npos) << n.reason;
  EXPECT_TRUE(n.coefficients.solved);  // still written, from all values of the range
  EXPECT_FALSE(b.meetsQuality);
  EXPECT_GT(b.largestDeviation, 0.15);
  EXPECT_FALSE(b.reason.empty());

  const QualitySummary summary = SummariseQuality(fit.points);
  EXPECT_EQ(summary.total, 300u);
  EXPECT_EQ(summary.passing, 298u);
  const std::string report = FitReportText(fit.points, table.provenance);
  EXPECT_NE(report.find("298 of 300 grid points"), std::string::npos);
  EXPECT_NE(report.find("set 1, 0.04 MeV, 6 degrees: fewer than"), std::string::npos) << report;
  EXPECT_NE(report.find("set 1, 0.04 MeV, 17.5 degrees: "), std::string::npos);
}

TEST(FitCoefficientSet, ATableWithoutAGridEnergyIsAnError) {
  ResponseTable table = MakeSyntheticTable();
  table.energies[0] = 0.025;  // 0.02 MeV missing
  EXPECT_NE(FitCoefficientSet(table, CoefficientSets()[0]).error.find("0.02 MeV"),
            std::string::npos);
}

}  // namespace
}  // namespace talmero::lbrf
