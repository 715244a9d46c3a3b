// The line-beam response on small synthetic coefficient sets whose values are
// easy to follow: exact grid points, the switch of set at 15 MeV, the
// interpolation fraction just above the first grid energy, extrapolation in
// angle on the logarithms, density scaling, and the guards of the kernel.
#include "physics/lbrf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "physics/lbrf_grid.h"

namespace talmero {
namespace {

const double kKappa = static_cast<double>(kLbrfKappa);

// Coefficients that differ clearly between sets, energies and angles; with b
// and c small the three-parameter form stays well inside the double range.
LbrfTables MakeSyntheticTables() {
  LbrfTables tables;
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < 15; ++i) {
      for (int j = 0; j < 20; ++j) {
        tables.a[s][i][j] = 1.0 + 2.0 * s + 0.3 * i - 0.05 * j;
        tables.b[s][i][j] = 0.4 + 0.01 * j + 0.02 * i;
        tables.c[s][i][j] = 0.004 + 0.0002 * j + 0.001 * s;
      }
    }
  }
  return tables;
}

// f(s, i, j) at scaled distance x', the tabulated form of the approximation.
double GridValue(const LbrfTables& tables, int s, int i, int j, double xScaled) {
  return std::pow(xScaled, tables.b[s][i][j]) *
         std::exp(tables.a[s][i][j] - tables.c[s][i][j] * xScaled);
}

double Lbrf(const LbrfTables& tables, double E, double phi, double x, double rho) {
  return EvaluateLbrf(tables, E, phi, x, rho);
}

// The energy-interpolated value behind R at reference density: W = R / (E kappa).
double ValueBehind(double R, double E) {
  return R / (E * kKappa);
}

TEST(EvaluateLbrf, GridPointGivesTheThreeParameterForm) {
  const LbrfTables tables = MakeSyntheticTables();
  struct Case {
    const char* what;
    double E;
    double phi;
    int s, i, j;
  };
  const Case kCases[] = {
      {"1 MeV, 45 degrees", 1.0, 45.0, 0, 9, 10},
      {"10 MeV, 0.5 degrees", 10.0, 0.5, 0, 13, 0},
      {"15 MeV: low set, its last row", 15.0, 170.0, 0, 14, 19},
      {"20 MeV, 45 degrees", 20.0, 45.0, 1, 1, 8},
      {"100 MeV: the last row, 150 degrees", 100.0, 150.0, 1, 4, 16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const double rho : {0.0012, 0.0009}) {
      const double x = 300.0;
      const double r = rho / 0.0012;
      const double expected = kKappa * c.E * r * r * GridValue(tables, c.s, c.i, c.j, x * r);
      EXPECT_NEAR(Lbrf(tables, c.E, c.phi, x, rho), expected, 1e-13 * expected);
    }
  }
}

TEST(EvaluateLbrf, AboveFifteenMeVUsesTheHighSetBetweenTenAndTwenty) {
  const LbrfTables tables = MakeSyntheticTables();
  const double x = 200.0;
  const double E = std::nextafter(15.0, 20.0);
  // 45 degrees is column 9 of the high set; the fraction between 10 and 20 MeV is 1/2.
  const double f10 = GridValue(tables, 1, 0, 8, x);
  const double f20 = GridValue(tables, 1, 1, 8, x);
  const double W = ValueBehind(Lbrf(tables, E, 45.0, x, 0.0012), E);
  EXPECT_NEAR(W, 0.5 * (f10 + f20), 1e-13 * W);
  // At 15 MeV itself the low set's last row, which differs by far.
  const double low = ValueBehind(Lbrf(tables, 15.0, 45.0, x, 0.0012), 15.0);
  EXPECT_NEAR(low, GridValue(tables, 0, 14, 10, x), 1e-13 * low);
  EXPECT_GT(std::fabs(W / low - 1.0), 0.1);
}

TEST(EvaluateLbrf, TwoHundredthsOfAnMeVLiesJustAboveItsStoredGridValue) {
  // 0.02 is stored as 0.019999999552965164: i = 1, i' = 2 and t is about 4.5e-8.
  const LbrfTables tables = MakeSyntheticTables();
  const double x = 100.0;
  const double f1 = GridValue(tables, 0, 0, 10, x);
  const double f2 = GridValue(tables, 0, 1, 10, x);
  const double W = ValueBehind(Lbrf(tables, 0.02, 45.0, x, 0.0012), 0.02);
  const double t = (W - f1) / (f2 - f1);
  EXPECT_NEAR(t, (0.02 - double{0.02f}) / (double{0.03f} - double{0.02f}), 1e-9);
  EXPECT_NEAR(t, 4.47e-8, 0.01e-8);
}

TEST(EvaluateLbrf, AngleOnAGridValueTakesThatColumnOnly) {
  const LbrfTables tables = MakeSyntheticTables();
  const double x = 250.0;
  const double E = 3.0;  // between the 2 and 4 MeV rows of the low set
  const double t = (E - 2.0) / (4.0 - 2.0);
  const double low = ValueBehind(Lbrf(tables, E, 45.0, x, 0.0012), E);
  const double f2 = GridValue(tables, 0, 10, 10, x);
  const double f4 = GridValue(tables, 0, 11, 10, x);
  EXPECT_NEAR(low, f2 + t * (f4 - f2), 1e-13 * low);
}

TEST(EvaluateLbrf, AnglesOutsideTheGridExtrapolateTheLogarithm) {
  const LbrfTables tables = MakeSyntheticTables();
  const double x = 150.0;
  struct Case {
    const char* what;
    double E;
    double phi;
    int s, i;
    int j, jPartner;  // end column and its partner
    double phiJ, phiJPartner;
  };
  const Case kCases[] = {
      {"low set, 0 degrees", 1.0, 0.0, 0, 9, 0, 1, 0.5, 1.5},
      {"low set, 180 degrees", 1.0, 180.0, 0, 9, 19, 18, 170.0, 150.0},
      {"high set, 0 degrees", 40.0, 0.0, 1, 2, 0, 1, 2.0, 3.5},
      {"high set, 180 degrees", 40.0, 180.0, 1, 2, 16, 15, 150.0, 135.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const double L = std::log(GridValue(tables, c.s, c.i, c.j, x));
    const double LPartner = std::log(GridValue(tables, c.s, c.i, c.jPartner, x));
    const double expected = L + (c.phi - c.phiJ) / (c.phiJPartner - c.phiJ) * (LPartner - L);
    const double got = std::log(ValueBehind(Lbrf(tables, c.E, c.phi, x, 0.0012), c.E));
    EXPECT_NEAR(got, expected, 1e-12);
  }
}

TEST(EvaluateLbrf, DensityScaling) {
  const LbrfTables tables = MakeSyntheticTables();
  const double R = Lbrf(tables, 0.662, 33.3, 400.0, 0.0012);
  // At the reference density the ratio is exactly 1.
  EXPECT_EQ(Lbrf(tables, 0.662, 33.3, 400.0, kLbrfReferenceDensity), R);
  // Twice the density over half the distance: the same mass thickness, so the
  // same fitted values, and four times the response.
  EXPECT_EQ(Lbrf(tables, 0.662, 33.3, 200.0, 0.0024), 4.0 * R);
}

TEST(EvaluateLbrf, ReturnsZeroWhereTheApproximationIsUndefined) {
  // Coefficients that fall steeply with energy at both ends, so that energy
  // extrapolation far outside the grid crosses zero.
  LbrfTables tables = MakeSyntheticTables();
  for (int j = 0; j < 20; ++j) {
    tables.a[0][1][j] = tables.a[0][0][j] + 1.0;  // f(0.03) = e f(0.02)
    tables.a[1][3][j] = tables.a[1][4][j] + 1.0;  // f(70) = e f(100)
  }
  struct Case {
    const char* what;
    double E;
    double x;
    double rho;
  };
  const Case kCases[] = {
      {"zero distance", 1.0, 0.0, 0.0012},
      {"negative distance", 1.0, -5.0, 0.0012},
      {"zero density", 1.0, 100.0, 0.0},
      {"energy far below the grid", 0.001, 100.0, 0.0012},
      {"energy far above the grid", 200.0, 100.0, 0.0012},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lbrf(tables, c.E, 45.0, c.x, c.rho), 0.0);
  }
  // Inside the source energy range the same tables give positive values.
  EXPECT_GT(Lbrf(tables, 0.02, 45.0, 100.0, 0.0012), 0.0);
  EXPECT_GT(Lbrf(tables, 100.0, 45.0, 100.0, 0.0012), 0.0);
}

}  // namespace
}  // namespace talmero
