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
  table.relativeError[table.Index(e, a, 10)] = 0.02;
  table.relativeError[table.Index(e, a, 11)] = 0.035;
  table.relativeError[table.Index(e, a, 12)] = 0.0199;
  table.value[table.Index(e, a, 13)] = 0.0;  // not scored
  const std::vector<std::size_t> chosen = SelectFitDistances(table, e, a, range);
  for (std::size_t x : chosen) {
    EXPECT_GE(table.distances[x], 2.0);
    EXPECT_LE(table.distances[x], 100.0);
    EXPECT_LT(table.relativeError[table.Index(e, a, x)], 0.02);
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

// Precise values reaching 1000 m: the fit starts at 1000 / 50 = 20 m, and the
// closer ones are kept apart as the near field.
TEST(LimitFitSpan, KeepsAFactorOf50BelowTheReach) {
  const ResponseTable table = MakeSyntheticTable(0.005, 50);
  std::vector<std::size_t> chosen;
  for (std::size_t x = 0; x < table.distances.size(); ++x) {
    if (table.distances[x] >= 2.0 && table.distances[x] <= 1000.0) {
      chosen.push_back(x);
    }
  }
  const double reach = table.distances[chosen.back()];
  std::vector<std::size_t> nearField;
  const std::vector<std::size_t> fitted = LimitFitSpan(table, chosen, {2.0, 3000.0}, nearField);
  ASSERT_FALSE(fitted.empty());
  ASSERT_FALSE(nearField.empty());
  EXPECT_EQ(fitted.size() + nearField.size(), chosen.size());
  EXPECT_GE(table.distances[fitted.front()], reach / 50.0);
  EXPECT_LT(table.distances[nearField.back()], reach / 50.0);
  EXPECT_EQ(table.distances[fitted.back()], reach);
  // A reach within 50 times the lower end keeps every value.
  const std::vector<std::size_t> shortRange(chosen.begin(), chosen.begin() + 10);
  EXPECT_EQ(LimitFitSpan(table, shortRange, {2.0, 3000.0}, nearField).size(), 10u);
  EXPECT_TRUE(nearField.empty());
}

// The upper end: 15 mean free paths of each grid energy, never beyond 3000 m.
TEST(FitRangeForEnergy, FifteenMeanFreePathsCappedAt3000m) {
  for (double E : {0.02, 0.1, 1.0, 2.0}) {
    SCOPED_TRACE(E);
    const FitRange range = FitRangeForEnergy(E);
    EXPECT_EQ(range.lower, 2.0);
    EXPECT_DOUBLE_EQ(range.upper, 15.0 * AirMeanFreePath(E));
  }
  EXPECT_EQ(FitRangeForEnergy(100.0).upper, 3000.0);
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
    // Every value of one grid point above 2% error: nothing qualifies.
    table.relativeError[table.Index(e, noisy, x)] = 0.03;
    // Another grid point with a 50% bump near 30 m that the form cannot follow.
    const double u = std::log(table.distances[x] / 30.0) / 0.3;
    table.value[table.Index(e, bent, x)] *= 1.0 + 0.5 * std::exp(-u * u);
  }
  const SetFit fit = FitCoefficientSet(table, set);
  ASSERT_TRUE(fit.error.empty());
  const GridPointFit& n = fit.points[2 * set.angles.size() + 4];
  const GridPointFit& b = fit.points[2 * set.angles.size() + 7];
  EXPECT_FALSE(n.meetsQuality);
  EXPECT_NE(n.reason.find("relative error below 2%"), std::string::npos) << n.reason;
  EXPECT_TRUE(n.coefficients.solved);  // still written, from all values of the range
  EXPECT_FALSE(b.meetsQuality);
  EXPECT_GT(b.largestDeviation, 0.15);
  EXPECT_FALSE(b.reason.empty());

  const QualitySummary summary = SummariseQuality(fit.points);
  EXPECT_EQ(summary.total, 300u);
  EXPECT_EQ(summary.passing, 298u);
  EXPECT_TRUE(summary.holds);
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
