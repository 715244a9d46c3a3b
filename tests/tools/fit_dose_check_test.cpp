// The dose check's direction integrals against closed forms, and the
// program's coefficient tables it evaluates: the same as the program loads
// from the written files.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "loaders/lbrf_table_file.h"
#include "physics/lbrf.h"
#include "tests/tools/fit_synthetic_table.h"
#include "tests/tools/fit_test_files.h"
#include "tools/lbrf/fit/coefficient_file.h"
#include "tools/lbrf/fit/dose_check.h"

namespace talmero::lbrf {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A one-energy, one-distance table with R = exp(k phi) (phi in radians),
// which ln R linear in phi reproduces exactly, also beyond the end angles.
ResponseTable ExponentialInAngle(double k) {
  ResponseTable table;
  table.energies = {1.0};
  table.distances = {100.0};
  table.angles = {0.5, 1.5, 2.5, 4.0, 10.0, 30.0, 60.0, 85.0, 95.0, 120.0, 150.0, 170.0};
  for (double phi : table.angles) {
    table.value.push_back(std::exp(k * phi * kPi / 180.0));
    table.relativeError.push_back(0.01);
    table.singleScattered.push_back(0.0);
  }
  return table;
}

// (1/2) integral_0^pi exp(k phi) sin(phi) dphi = (exp(k pi) + 1) / (2 (k^2 + 1)).
TEST(TableDirectionIntegral, PointSourceOfAnExponentialInAngle) {
  for (double k : {0.0, -1.5, 0.7}) {
    SCOPED_TRACE(k);
    const ResponseTable table = ExponentialInAngle(k);
    const double exact = (std::exp(k * kPi) + 1.0) / (2.0 * (k * k + 1.0));
    EXPECT_NEAR(TableDirectionIntegral(table, 0, 0, PointSource()) / exact, 1.0, 1e-6);
    // Every value raised by its 1% error raises the integral by 1%.
    EXPECT_NEAR(TableDirectionIntegral(table, 0, 0, PointSource(), true) / exact, 1.01, 1e-6);
  }
}

// A cone of half-angle T holds the fraction (1 - cos T) / 2 of the sphere: for
// R independent of direction D = R (1 - cos T) / 2, whatever the detector's
// direction. The edge of the cone (psi0 a square root there) must not cost
// accuracy.
TEST(TableDirectionIntegral, ConeOfAConstantResponseIsItsSolidAngle) {
  const ResponseTable table = ExponentialInAngle(0.0);
  for (double T : {60.0, 30.0, 10.0, 2.0}) {
    SCOPED_TRACE(T);
    const double exact = 0.5 * (1.0 - std::cos(T * kPi / 180.0));
    EXPECT_NEAR(TableDirectionIntegral(table, 0, 0, UpwardCone(T)) / exact, 1.0, 1e-6);
  }
}

// A cone about the vertical seen from a horizontal detector line, against a
// brute-force sum over the cone's directions in its own polar coordinates.
TEST(TableDirectionIntegral, ConeOfAnAngleDependentResponse) {
  const double k = -1.2;
  const ResponseTable table = ExponentialInAngle(k);
  for (double T : {60.0, 10.0}) {
    SCOPED_TRACE(T);
    const double t = T * kPi / 180.0;
    const int n = 2000;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      const double theta = (i + 0.5) * t / n;
      for (int j = 0; j < n; ++j) {
        const double psi = (j + 0.5) * 2.0 * kPi / n;
        const double phi = std::acos(std::sin(theta) * std::cos(psi));
        sum += std::exp(k * phi) * std::sin(theta) * (t / n) * (2.0 * kPi / n);
      }
    }
    EXPECT_NEAR(TableDirectionIntegral(table, 0, 0, UpwardCone(T)) / (sum / (4.0 * kPi)), 1.0,
                2e-5);
  }
}

// Coefficients of the form with the same value at every angle (b = c = 0):
// the program's direction integral is that value times the solid angle.
TEST(ProgramDirectionIntegral, AngleIndependentCoefficients) {
  LbrfTables tables;
  for (auto& energy : tables.a[0]) {
    for (double& a : energy) {
      a = -2.0;
    }
  }
  const double R = 1.0 * std::exp(-2.0) * static_cast<double>(1.308e-11f);
  const std::vector<double> angles = ExponentialInAngle(0.0).angles;
  EXPECT_NEAR(ProgramDirectionIntegral(tables, 1.0, 50.0, PointSource(), angles) / R, 1.0, 1e-6);
  EXPECT_NEAR(ProgramDirectionIntegral(tables, 1.0, 50.0, UpwardCone(30.0), angles) /
                  (R * 0.5 * (1.0 - std::cos(kPi / 6.0))),
              1.0, 1e-6);
}

// The check evaluates the tables the program reads from the written files,
// whether made from the fits or read back from the files outside the program.
TEST(TablesFromFits, EqualTheTablesLoadedFromTheWrittenFiles) {
  const ResponseTable table = testing::MakeSyntheticTable();
  std::vector<GridPointFit> all;
  testing::ScratchFolder folder("talmero-dose-check-tables");
  for (const CoefficientSet& set : CoefficientSets()) {
    const SetFit fit = FitCoefficientSet(table, set);
    ASSERT_TRUE(WriteCoefficientFile(folder.File(set.fileName), set, fit.points));
    all.insert(all.end(), fit.points.begin(), fit.points.end());
  }
  const LbrfTables made = TablesFromFits(all);
  LbrfTables read;
  ASSERT_TRUE(ReadCoefficientFiles(folder.path().string(), read));
  EXPECT_FALSE(ReadCoefficientFiles(folder.File("missing"), read));
  ASSERT_TRUE(ReadCoefficientFiles(folder.path().string(), read));
  const LbrfTables loaded = LoadLbrfTables(folder.path());
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < 15; ++i) {
      for (int j = 0; j < 20; ++j) {
        ASSERT_EQ(made.a[s][i][j], loaded.a[s][i][j]) << s << " " << i << " " << j;
        ASSERT_EQ(made.b[s][i][j], loaded.b[s][i][j]);
        ASSERT_EQ(made.c[s][i][j], loaded.c[s][i][j]);
        ASSERT_EQ(read.a[s][i][j], loaded.a[s][i][j]);
        ASSERT_EQ(read.b[s][i][j], loaded.b[s][i][j]);
        ASSERT_EQ(read.c[s][i][j], loaded.c[s][i][j]);
      }
    }
  }
  // On the table the coefficients came from, the check finds only the
  // difference of interpolating ln R in angle on the table's 32 angles and on
  // a set's 20 or 17 (below 1% for this smooth response).
  for (const DoseGoal& goal : DoseGoals()) {
    for (const DosePoint& p : CompareDoses(table, made, goal.geometry, 10.0, 0.0)) {
      EXPECT_LT(std::fabs(p.deviation), 0.01)
          << goal.geometry.name << " " << p.energy << " MeV " << p.distance << " m";
    }
  }
}

// Off-grid energies: the check evaluates the program at the table's own
// energies. A table made from the program's interpolation at 0.662, 1.25 and
// 3 MeV agrees (to the angle-grid difference); the same values labelled with
// other energies do not.
TEST(CompareDoses, EvaluatesTheProgramAtTheTablesOffGridEnergies) {
  const ResponseTable grid = testing::MakeSyntheticTable();
  std::vector<GridPointFit> all;
  for (const CoefficientSet& set : CoefficientSets()) {
    const SetFit fit = FitCoefficientSet(grid, set);
    all.insert(all.end(), fit.points.begin(), fit.points.end());
  }
  const LbrfTables tables = TablesFromFits(all);
  ResponseTable offGrid;
  offGrid.energies = {0.662, 1.25, 3.0};
  offGrid.angles = grid.angles;
  offGrid.distances = grid.distances;
  for (double E : offGrid.energies) {
    for (double phi : offGrid.angles) {
      for (double x : offGrid.distances) {
        offGrid.value.push_back(EvaluateLbrf(tables, E, phi, x, 0.0012));
        offGrid.relativeError.push_back(0.01);
        offGrid.singleScattered.push_back(0.0);
      }
    }
  }
  ResponseTable relabelled = offGrid;
  relabelled.energies = {0.7, 1.0, 4.0};
  for (const DoseGoal& goal : DoseGoals()) {
    SCOPED_TRACE(goal.geometry.name);
    const std::vector<DosePoint> points = CompareDoses(offGrid, tables, goal.geometry, 10.0, 0.0);
    ASSERT_FALSE(points.empty());
    EXPECT_LT(SummariseDoses(points, 0.0, 1e9).largest, 0.01);
    EXPECT_GT(SummariseDoses(CompareDoses(relabelled, tables, goal.geometry, 10.0, 0.0), 0.0, 1e9)
                  .largest,
              0.05);
  }
}

// The program's energy interpolation applied to the grid table: an off-grid
// table made of the grid values interpolated linearly in energy between the
// low set's neighbouring energies is matched exactly; the same table 10 %
// higher is 1/1.1 - 1 off at every distance of the range.
TEST(CompareInterpolatedTable, MeasuresTheEnergyInterpolationAlone) {
  const ResponseTable grid = testing::MakeSyntheticTable();
  const auto at = [&](double E) {
    std::size_t e = 0;
    while (std::fabs(grid.energies[e] - E) > 1e-6 * E) {
      ++e;
    }
    return e;
  };
  struct Case {
    double E, below, above;
  };
  const Case cases[] = {{0.662, 0.4, 0.7}, {1.25, 1.0, 2.0}, {3.0, 2.0, 4.0}};
  for (double scale : {1.0, 1.1}) {
    ResponseTable offGrid;
    offGrid.angles = grid.angles;
    offGrid.distances = grid.distances;
    for (const Case& c : cases) {
      offGrid.energies.push_back(c.E);
      const std::size_t e0 = at(c.below), e1 = at(c.above);
      const double t = (c.E - grid.energies[e0]) / (grid.energies[e1] - grid.energies[e0]);
      for (std::size_t a = 0; a < grid.angles.size(); ++a) {
        for (std::size_t x = 0; x < grid.distances.size(); ++x) {
          offGrid.value.push_back(scale * ((1.0 - t) * grid.value[grid.Index(e0, a, x)] +
                                           t * grid.value[grid.Index(e1, a, x)]));
          offGrid.relativeError.push_back(0.0);
          offGrid.singleScattered.push_back(0.0);
        }
      }
    }
    SCOPED_TRACE(scale);
    const std::vector<DosePoint> points = CompareInterpolatedTable(grid, offGrid, PointSource());
    ASSERT_FALSE(points.empty());
    for (const DosePoint& p : points) {
      EXPECT_NEAR(p.deviation, 1.0 / scale - 1.0, 1e-9)
          << p.energy << " MeV, " << p.distance << " m";
    }
  }
}

}  // namespace
}  // namespace talmero::lbrf
