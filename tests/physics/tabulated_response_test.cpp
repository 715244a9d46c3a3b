// The tabulated response: exact on a table whose ln R is a cubic in ln E,
// ln x and ln phi (what four-point Lagrange stencils reproduce), the stated
// rules at zeros and beyond the nodes, the density scaling, and the split
// (row part, node part) against the one-point evaluation, in the response
// and in the model's node evaluation.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/lbrf_grid.h"
#include "physics/tabulated_response.h"
#include "physics/tabulated_response_model.h"

namespace talmero {
namespace {

// ln R of the synthetic table: a cubic in each of ln E, ln x, ln phi.
double CubicLnR(double E, double phi, double x) {
  const double u = std::log(E), v = std::log(x), w = std::log(phi);
  return -20.0 + 0.3 * u - 0.05 * u * u * u + -1.2 * v + 0.02 * v * v * v - 0.4 * w +
         0.01 * w * w * w + 0.03 * u * v;
}

TabulatedResponseTable CubicTable() {
  TabulatedResponseTable t;
  t.energies = {0.02, 0.05, 0.1, 0.3, 1.0, 3.0, 10.0, 100.0};
  t.angles = {0.5, 2.0, 10.0, 30.0, 60.0, 90.0, 130.0, 170.0};
  t.distances = {1.0, 3.0, 10.0, 30.0, 100.0, 300.0, 1000.0, 3000.0};
  for (double E : t.energies) {
    for (double phi : t.angles) {
      for (double x : t.distances) {
        t.value.push_back(std::exp(CubicLnR(E, phi, x)));
        t.relativeError.push_back(0.001);
      }
    }
  }
  return t;
}

TEST(TabulatedResponse, ReproducesCubicsInTheLogarithmsBetweenNodes) {
  const TabulatedResponse response(CubicTable());
  struct Case {
    double E, phi, x;
  };
  const Case kCases[] = {{0.0595, 45.0, 7.0},   {0.662, 1.0, 1.5},    {1.1732, 100.0, 2000.0},
                         {6.129, 160.0, 250.0}, {80.0, 20.0, 2900.0}, {0.025, 5.0, 12.0},
                         {1.0, 30.0, 100.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "E " << c.E << " phi " << c.phi << " x " << c.x);
    const double expected = std::exp(CubicLnR(c.E, c.phi, c.x));
    EXPECT_NEAR(response.Evaluate(c.E, c.phi, c.x, kLbrfReferenceDensity) / expected, 1.0, 1e-12);
  }
}

TEST(TabulatedResponse, NodesGiveTheTabulatedValues) {
  const TabulatedResponseTable table = CubicTable();
  const TabulatedResponse response(table);
  for (std::size_t e : {0u, 3u, 7u}) {
    for (std::size_t a : {0u, 4u, 7u}) {
      for (std::size_t k : {0u, 5u, 7u}) {
        EXPECT_DOUBLE_EQ(response.Evaluate(table.energies[e], table.angles[a], table.distances[k],
                                           kLbrfReferenceDensity),
                         table.value[table.Index(e, a, k)]);
      }
    }
  }
}

TEST(TabulatedResponse, ScalesWithDensityAsTheThreeParameterForm) {
  const TabulatedResponse response(CubicTable());
  const double rho0 = kLbrfReferenceDensity;
  // Doubling the density and halving the distance: the same x', four times R.
  EXPECT_NEAR(response.Evaluate(1.25, 40.0, 150.0, 2.0 * rho0) /
                  response.Evaluate(1.25, 40.0, 300.0, rho0),
              4.0, 1e-12);
}

TEST(TabulatedResponse, ContinuesStatedRulesBeyondTheNodes) {
  const TabulatedResponseTable table = CubicTable();
  const TabulatedResponse response(table);
  const double rho0 = kLbrfReferenceDensity;
  auto lnAt = [&](std::size_t e, std::size_t a, std::size_t k) {
    return std::log(table.value[table.Index(e, a, k)]);
  };
  // Beyond the last distance: ln R linear in x' through the last two nodes.
  const double slope = (lnAt(4, 3, 7) - lnAt(4, 3, 6)) / (3000.0 - 1000.0);
  EXPECT_NEAR(std::log(response.Evaluate(1.0, 30.0, 4000.0, rho0)), lnAt(4, 3, 7) + 1000.0 * slope,
              1e-10);
  // Below the first distance: linear in ln x'.
  const double power = (lnAt(4, 3, 1) - lnAt(4, 3, 0)) / std::log(3.0);
  EXPECT_NEAR(std::log(response.Evaluate(1.0, 30.0, 0.5, rho0)),
              lnAt(4, 3, 0) + power * std::log(0.5), 1e-10);
  // Beyond the last angle: linear in phi; below the first: linear in ln phi.
  const double perDegree = (lnAt(4, 7, 3) - lnAt(4, 6, 3)) / 40.0;
  EXPECT_NEAR(std::log(response.Evaluate(1.0, 180.0, 30.0, rho0)), lnAt(4, 7, 3) + 10.0 * perDegree,
              1e-10);
  const double perLn = (lnAt(4, 1, 3) - lnAt(4, 0, 3)) / std::log(4.0);
  EXPECT_NEAR(std::log(response.Evaluate(1.0, 0.25, 30.0, rho0)),
              lnAt(4, 0, 3) + perLn * std::log(0.5), 1e-10);
  EXPECT_TRUE(std::isfinite(response.Evaluate(1.0, 0.0, 30.0, rho0)));
}

TEST(TabulatedResponse, ZerosAreContinuedFromTheLastPositiveNodes) {
  TabulatedResponseTable table = CubicTable();
  // The lowest energy holds nothing from 300 m on (beyond 30 mean free paths);
  // one value of 0.1 MeV is 0 between positive ones.
  const std::size_t nX = table.distances.size();
  for (std::size_t a = 0; a < table.angles.size(); ++a) {
    for (std::size_t k = 5; k < nX; ++k) {
      table.value[table.Index(0, a, k)] = 0.0;
    }
  }
  table.value[table.Index(2, 3, 4)] = 0.0;
  const TabulatedResponse response(table);
  const double rho0 = kLbrfReferenceDensity;
  auto lnAt = [&](std::size_t e, std::size_t a, std::size_t k) {
    return std::log(table.value[table.Index(e, a, k)]);
  };
  // Beyond the last positive node: ln R linear in x' through the last two.
  const double perMetre = (lnAt(0, 3, 4) - lnAt(0, 3, 3)) / (100.0 - 30.0);
  EXPECT_NEAR(std::log(response.Evaluate(0.02, 30.0, 1000.0, rho0)),
              lnAt(0, 3, 4) + 900.0 * perMetre, 1e-10);
  // Inside, the tabulated values and the cubic between them are unchanged.
  EXPECT_NEAR(response.Evaluate(0.03, 60.0, 20.0, rho0) / std::exp(CubicLnR(0.03, 60.0, 20.0)), 1.0,
              1e-12);
  // A zero between positive nodes: ln R linear in ln x' between its neighbours.
  const double t = std::log(100.0 / 30.0) / std::log(300.0 / 30.0);
  EXPECT_NEAR(std::log(response.Evaluate(0.1, 30.0, 100.0, rho0)),
              lnAt(2, 3, 3) + t * (lnAt(2, 3, 5) - lnAt(2, 3, 3)), 1e-10);
  EXPECT_EQ(response.Evaluate(1.0, 30.0, 0.0, rho0), 0.0);
}

TEST(TabulatedResponse, EnergyWithFewerThanTwoValuesPerLineGivesZeroAroundIt) {
  TabulatedResponseTable table = CubicTable();
  for (std::size_t a = 0; a < table.angles.size(); ++a) {
    for (std::size_t k = 1; k < table.distances.size(); ++k) {
      table.value[table.Index(1, a, k)] = 0.0;
    }
  }
  const TabulatedResponse response(table);
  const double rho0 = kLbrfReferenceDensity;
  EXPECT_EQ(response.Evaluate(0.05, 30.0, 30.0, rho0), 0.0);
  EXPECT_EQ(response.Evaluate(0.04, 30.0, 30.0, rho0), 0.0);
  // Above the next node the stencil moves to four defined energies.
  EXPECT_NEAR(response.Evaluate(0.2, 30.0, 30.0, rho0) / std::exp(CubicLnR(0.2, 30.0, 30.0)), 1.0,
              1e-12);
}

TEST(TabulatedResponse, SplitEvaluationIsTheOnePointEvaluation) {
  const TabulatedResponse response(CubicTable());
  const TabulatedRowGroup row = response.PrepareRow(0.662, 420.0, 0.0011);
  for (const double phi : {0.1, 0.5, 3.3, 47.0, 90.0, 171.0, 180.0}) {
    EXPECT_EQ(TabulatedResponse::Evaluate(row, response.PrepareAngle(phi)),
              response.Evaluate(0.662, phi, 420.0, 0.0011));
  }
}

// The model's node evaluation gives every node the one-point value to the
// last bit: rows whose angle nodes all have values, beyond the last angle
// (the two-point stencil), and rows without values (zeros).
TEST(TabulatedResponse, ModelNodesAreTheOnePointEvaluationBitForBit) {
  TabulatedResponseTable table = CubicTable();
  for (std::size_t a = 0; a < table.angles.size(); ++a) {
    for (std::size_t k = 1; k < table.distances.size(); ++k) {
      table.value[table.Index(1, a, k)] = 0.0;
    }
  }
  const TabulatedResponseModel model(table);
  const std::vector<double> phi = {0.1, 0.5, 3.3, 47.0, 90.0, 171.0, 180.0};
  const auto placed = model.PlaceAngles(phi);
  for (const double E : {0.04, 0.05, 0.662, 6.2}) {
    for (const double x : {0.0, 2.0, 420.0, 5000.0}) {
      std::vector<double> response(phi.size());
      model.EvaluateNodes(*placed, E, x, 0.0011, response);
      for (std::size_t n = 0; n < phi.size(); ++n) {
        SCOPED_TRACE(::testing::Message() << E << " MeV, " << x << " m, " << phi[n] << " deg");
        EXPECT_EQ(std::bit_cast<std::uint64_t>(response[n]),
                  std::bit_cast<std::uint64_t>(model.Evaluate(E, phi[n], x, 0.0011)));
      }
    }
  }
}

}  // namespace
}  // namespace talmero
