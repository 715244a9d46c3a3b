// The dose over a row's prepared nodes against the node-by-node integrations
// with DirectionResponse: the same nodes in the same order, and the same dose
// to the last bit, on many random cases of every geometry, with and without a
// slab of each material (zero thickness included), at every Gauss order, and
// for whole table rows of several groups with the case's slab transmissions.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/case_data.h"
#include "geometry/building/building_row_dose.h"
#include "geometry/case_medium.h"
#include "geometry/direction_nodes.h"
#include "geometry/direction_response.h"
#include "geometry/silo/silo_row_dose.h"
#include "geometry/wall/wall_row_dose.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"
#include "physics/material.h"
#include "physics/three_parameter_response.h"
#include "tests/reference/building_dose.h"
#include "tests/reference/silo_dose.h"
#include "tests/reference/wall_dose.h"
#include "tests/support/fixture_tables.h"

namespace talmero {
namespace {

using testing::FixtureTables;

// Computes each random case's dose twice, once by integrating node by node and once over prepared
// nodes, and requires equal bit patterns. A drawn geometry and detector give the direction nodes,
// the detector's elevation then places their angles, and the slab transmissions and placed nodes
// feed the fast dose. Both ways take the same Gauss rule from one table built on first use, where
// an order other than 4, 8 or 16 gets the 32-point rule. Each test seeds its own generator, so an
// added or reordered draw changes the later cases of that test.
const GaussRule& RuleOfOrder(std::int32_t N) {
  static const std::array<GaussRule, 4> rules = [] {
    std::array<GaussRule, 4> made{};
    MakeGaussRule(4, made[0]);
    MakeGaussRule(8, made[1]);
    MakeGaussRule(16, made[2]);
    MakeGaussRule(32, made[3]);
    return made;
  }();
  return rules[N == 4 ? 0 : N == 8 ? 1 : N == 16 ? 2 : 3];
}

// Comparing integers is stricter than comparing doubles: 0.0 and -0.0 differ here although ==
// calls them equal, while two NaNs with the same bits match.
std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// Equal bit patterns, with both values shown to the last digit when not.
#define EXPECT_SAME_BITS(expected, got)                                                            \
  EXPECT_EQ(Bits(expected), Bits(got))                                                             \
      << std::hexfloat << "expected " << (expected) << ", got " << (got) << std::defaultfloat

// Random inputs: energies log-uniform with some exact grid and set-boundary
// values, each shield material (or none) with some slabs of zero thickness.
class RandomInputs {
public:
  // The seed fixes the engine's sequence, but the standard leaves the algorithms of the
  // distributions open, so another standard library can turn the same seed into other cases.
  explicit RandomInputs(std::uint64_t seed) : random_(seed) {}

  // Needs lo <= hi. The silo tests pass equal bounds to pin the offset at zero while still going
  // through RandomDetector.
  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random_);
  }
  // Both ends are included, so Integer(0, 9) == 0 holds for one draw in ten.
  std::int32_t Integer(std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(random_);
  }

  std::int32_t Order() {
    static constexpr std::array<std::int32_t, 4> kOrders = {4, 8, 16, 32};
    return kOrders[static_cast<std::size_t>(Integer(0, 3))];
  }

  // 0.02 to 100 MeV without a shield, to 10 MeV with one.
  double Energy(bool shielded) {
    // 15.0 and 15.000001 sit on and just past the same value, so a choice that switches there is
    // exercised on both sides.
    static constexpr std::array<double, 7> kEdges = {0.02, 0.1, 1.0, 10.0, 15.0, 15.000001, 100.0};
    const double top = shielded ? 10.0 : 100.0;
    // One draw in ten tries an exact value. With a shield, three of the seven lie above the top of
    // 10 and fall through to the continuous draw, so about 6 percent of shielded energies are
    // exact ones (0.1 * 4/7).
    if (Integer(0, 9) == 0) {
      const double E = kEdges[static_cast<std::size_t>(Integer(0, 6))];
      if (E <= top) {
        return E;
      }
    }
    // Uniform in the logarithm gives equal ratios equal chance: 0.02 to 0.2 MeV is as likely as
    // 0.2 to 2 MeV.
    return std::exp(Uniform(std::log(0.02), std::log(top)));
  }

  ShieldMaterial Material() {
    return ShieldMaterialOfCode(Integer(0, 4));
  }

  // Mass thickness in g/cm^2: a fifth of the slabs have none.
  double Thickness() {
    // A zero returns without the second draw, so the number of values taken from the engine varies
    // from call to call. The other slabs are log-uniform with a median of sqrt(0.1 * 80), about
    // 2.8 g/cm^2.
    return Integer(0, 4) == 0 ? 0.0 : std::exp(Uniform(std::log(0.1), std::log(80.0)));
  }

  double AirDensity() {
    return Uniform(0.0005, 0.0025);
  }

private:
  // One engine serves every draw, which makes the order of calls part of a test's definition.
  std::mt19937_64 random_;
};

// The detector of one row: distance d (m), elevation alpha and azimuth beta (rad).
struct Detector {
  double d = 0;
  double alpha = 0;
  double beta = 0;
};

// One group of one row, as the dose integrations receive it, and whether the
// slab transmissions are formed ahead for every node or only for the shared sector.
struct Group {
  std::int32_t N = 0;
  double E = 0;
  double rho = 0;
  // Holds the optical thickness at this group's energy E, so it can't be reused for a group of
  // another energy.
  SlabShield shield;
  bool everyNode = false;

  GroupAtRow AtRow(const Detector& at) const {
    return GroupAtRow{E, rho, at.d, shield};
  }
  TransmittedNodes Transmitted() const {
    return everyNode ? TransmittedNodes::kEveryNode : TransmittedNodes::kSharedSector;
  }
};

// The material is drawn before the energy because the upper limit of the energy depends on whether
// there is a shield.
Group RandomGroup(RandomInputs& in) {
  Group g;
  g.N = in.Order();
  const ShieldMaterial material = in.Material();
  g.E = in.Energy(IsShielded(material));
  g.rho = in.AirDensity();
  // The optical thickness is the material's interpolated value at E times the mass thickness, so a
  // slab of zero thickness keeps its material but has optical thickness 0.
  g.shield =
      SlabShield{material, InterpolateMaterial(g.E, MaterialIndex(material)) * in.Thickness()};
  // The dose must not depend on how much transmission is formed ahead, so both ways are drawn with
  // equal chance.
  g.everyNode = in.Integer(0, 1) == 1;
  return g;
}

// Detector at X along the normal, offset Z across it, height difference dz,
// formed as the engine forms them.
Detector DetectorAt(double X, double Z, double dz) {
  // d is the slant distance and alpha is positive when dz is. For X = 3, Z = 4, dz = 12: d = 13,
  // alpha = atan(12/5) = 1.176 and beta = atan(4/3) = 0.927. X must be above zero, since X = Z = 0
  // would divide zero by zero in beta.
  return {std::sqrt(dz * dz + X * X + Z * Z), std::atan(dz / std::sqrt(X * X + Z * Z)),
          std::atan(Z / X)};
}

// Silo, wall and building geometries: sources at random depths, detectors
// above and below the source, inside and outside, with negative offsets.
struct SiloShape {
  // Cosine of the half-angle of the cone whose tangent is R / Hs, so it lies between 0 and 1. Hs =
  // 3 and R = 4 give 0.6.
  double c = 0;
};
SiloShape RandomSilo(RandomInputs& in) {
  const double Hs = in.Uniform(0.1, 20.0);
  const double R = in.Uniform(0.1, 20.0);
  return {Hs / std::sqrt(R * R + Hs * Hs)};
}

WallEdge RandomWall(RandomInputs& in) {
  // A braced list is evaluated left to right, so the draws reach the fields in a fixed order. As
  // plain function arguments their order would be unspecified.
  return {in.Uniform(0.2, 30.0), in.Uniform(0.1, 20.0)};
}

BuildingWalls RandomBuilding(RandomInputs& in) {
  // The first four lengths start at 0.5, which keeps the divisors in CornerAzimuths away from
  // zero.
  return {in.Uniform(0.5, 30.0), in.Uniform(0.5, 30.0), in.Uniform(0.5, 30.0),
          in.Uniform(0.5, 30.0), in.Uniform(0.1, 20.0)};
}

std::array<double, 5> CornerAzimuths(const BuildingWalls& w, double beta) {
  const double pi = std::acos(-1.0);
  // The first four are the corners in rising azimuth, counted from the detector's azimuth beta.
  // The fifth is the fourth corner one full turn earlier, so the sector across azimuth 0 runs from
  // the fifth to the first without a jump. Four lengths of 10 and beta = 0 give pi/4, 3pi/4,
  // 5pi/4, 7pi/4 and -pi/4.
  return {std::atan(w.Y1 / w.X2) - beta, std::atan(w.X1 / w.Y1) + pi * 0.5 - beta,
          std::atan(w.Y2 / w.X1) + pi - beta, pi * 2 - beta - std::atan(w.Y2 / w.X2),
          -std::atan(w.Y2 / w.X2) - beta};
}

// A random detector row: distance out to 800 m, height difference dz = Hs - Hd
// from 20 m below the source (detector lower) to 40 m above it, offset from
// offsetLo to offsetHi.
Detector RandomDetector(RandomInputs& in, double offsetLo, double offsetHi) {
  // Starting at 0.3 keeps X off zero, which DetectorAt divides by.
  const double X = in.Uniform(0.3, 800.0);
  const double offset = in.Uniform(offsetLo, offsetHi);
  return DetectorAt(X, offset, in.Uniform(-20.0, 40.0));
}

// The nodes in the order the integration visits them, for comparing layouts.
struct VisitedNodes {
  std::vector<double> mu;
  std::vector<double> phi;
  // Stands in for the integrand. The zero it returns makes the integral meaningless, so callers
  // discard that and read the recorded vectors. If the integration worked on a copy, they would
  // stay empty and fail the size check in ExpectSameLayout.
  double operator()(double m, double p) {
    mu.push_back(m);
    phi.push_back(p);
    return 0.0;
  }
};

void ExpectSameLayout(const VisitedNodes& visited, const DirectionNodes& nodes) {
  // Fatal because the loop below indexes the visited nodes by the size of the prepared ones.
  ASSERT_EQ(visited.mu.size(), nodes.mu.size());
  const auto N = static_cast<std::size_t>(nodes.N);
  for (std::size_t n = 0; n < nodes.mu.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << "node " << n);
    EXPECT_SAME_BITS(visited.mu[n], nodes.mu[n]);
    // mu is stored per node but phi once per run of N nodes. With N = 4, nodes 4 to 7 all compare
    // with phi[1].
    EXPECT_SAME_BITS(visited.phi[n], nodes.phi[n / N]);
  }
  // A negative index means no shared sector. Otherwise a sector holds N * N nodes, and sharedMu
  // must repeat the mu of its first azimuth: for sector 1 and N = 4, mu[16] to mu[19].
  if (nodes.sharedSector >= 0) {
    for (std::size_t j = 0; j < N; ++j) {
      EXPECT_SAME_BITS(nodes.mu[static_cast<std::size_t>(nodes.sharedSector) * N * N + j],
                       nodes.sharedMu[j]);
    }
  }
}

TEST(RowDoseNodes, AreTheNodesOfTheIntegrationsInTheirOrder) {
  RandomInputs in(101);
  DirectionNodes nodes;
  for (std::int32_t k = 0; k < 12; ++k) {
    const std::int32_t N = in.Order();
    const GaussRule& rule = RuleOfOrder(N);
    SCOPED_TRACE(::testing::Message() << "case " << k << ", order " << N);
    {
      const SiloShape s = RandomSilo(in);
      VisitedNodes visited;
      (void)IntegrateSiloCone(rule, N, s.c, visited);
      // Silo nodes depend on the cone alone, so no detector is drawn for this geometry.
      nodes = MakeSiloNodes(rule, N, s.c);
      ExpectSameLayout(visited, nodes);
    }
    {
      const WallEdge w = RandomWall(in);
      const Detector at = RandomDetector(in, -300.0, 300.0);
      VisitedNodes visited;
      (void)IntegrateWallEscape(rule, N, w, at.beta, visited);
      nodes = MakeWallNodes(rule, N, w, at.beta);
      ExpectSameLayout(visited, nodes);
    }
    {
      const BuildingWalls b = RandomBuilding(in);
      // The offset stays between the two side walls, from -Y2 to Y1.
      const Detector at = RandomDetector(in, -b.Y2, b.Y1);
      // The same azimuths go to both sides, so a mismatch can only come from how the nodes are
      // laid out.
      const BuildingAzimuths azimuths{CornerAzimuths(b, at.beta), at.beta};
      VisitedNodes visited;
      (void)IntegrateBuildingEscape(rule, N, b, azimuths, visited);
      nodes = MakeBuildingNodes(rule, N, b, azimuths);
      ExpectSameLayout(visited, nodes);
    }
  }
}

// The number of random single-group cases per geometry.
constexpr std::int32_t kGroupCases = 300;

TEST(RowDoseIdentity, SiloGroupDoseIsBitIdentical) {
  const LbrfTables& tables = FixtureTables();
  const ThreeParameterResponse model(tables, DoseQuantity::kAirDose);
  RandomInputs in(202);
  for (std::int32_t k = 0; k < kGroupCases; ++k) {
    const Group g = RandomGroup(in);
    const SiloShape s = RandomSilo(in);
    // Zero offset makes beta 0, and neither silo dose takes an azimuth.
    const Detector at = RandomDetector(in, 0.0, 0.0);
    SCOPED_TRACE(::testing::Message() << "case " << k << ": N " << g.N << ", E " << g.E
                                      << ", material " << CodeOf(g.shield.material) << ", tau "
                                      << g.shield.opticalThickness << ", c " << s.c);
    const GaussRule& rule = RuleOfOrder(g.N);
    // Both doses get this one object, so energy, air density, distance and shield are identical by
    // construction.
    const GroupAtRow group = g.AtRow(at);
    const double direct = SiloDose(tables, rule, g.N, s.c, group, at.alpha);
    DirectionNodes nodes = MakeSiloNodes(rule, g.N, s.c);
    // Brings the detector's elevation into the nodes. SiloDoseOverNodes isn't given alpha, so
    // without this step it would have no way to depend on it.
    PlaceNodeAngles(model, at.alpha, nodes);
    const GroupTransmission transmission =
        MakeGroupTransmission(nodes, g.shield, g.E, g.Transmitted());
    const double fast = SiloDoseOverNodes(model, nodes, transmission, group);
    EXPECT_SAME_BITS(direct, fast);
  }
}

TEST(RowDoseIdentity, WallGroupDoseIsBitIdentical) {
  const LbrfTables& tables = FixtureTables();
  const ThreeParameterResponse model(tables, DoseQuantity::kAirDose);
  RandomInputs in(303);
  for (std::int32_t k = 0; k < kGroupCases; ++k) {
    const Group g = RandomGroup(in);
    const WallEdge w = RandomWall(in);
    // Offsets of either sign give beta of either sign, and the wall's nodes are built from beta.
    const Detector at = RandomDetector(in, -300.0, 300.0);
    SCOPED_TRACE(::testing::Message() << "case " << k << ": N " << g.N << ", E " << g.E
                                      << ", material " << CodeOf(g.shield.material) << ", tau "
                                      << g.shield.opticalThickness << ", beta " << at.beta);
    const GaussRule& rule = RuleOfOrder(g.N);
    const GroupAtRow group = g.AtRow(at);
    const double direct = WallDose(tables, rule, g.N, w, group, at.alpha, at.beta);
    DirectionNodes nodes = MakeWallNodes(rule, g.N, w, at.beta);
    PlaceNodeAngles(model, at.alpha, nodes);
    const GroupTransmission transmission =
        MakeGroupTransmission(nodes, g.shield, g.E, g.Transmitted());
    const double fast = WallDoseOverNodes(model, nodes, transmission, group);
    EXPECT_SAME_BITS(direct, fast);
  }
}

TEST(RowDoseIdentity, BuildingGroupDoseIsBitIdentical) {
  const LbrfTables& tables = FixtureTables();
  const ThreeParameterResponse model(tables, DoseQuantity::kAirDose);
  RandomInputs in(404);
  for (std::int32_t k = 0; k < kGroupCases; ++k) {
    const Group g = RandomGroup(in);
    const BuildingWalls b = RandomBuilding(in);
    const Detector at = RandomDetector(in, -b.Y2, b.Y1);
    // Corner azimuths are relative to beta, so they have to be formed after the detector is drawn.
    const BuildingAzimuths azimuths{CornerAzimuths(b, at.beta), at.beta};
    SCOPED_TRACE(::testing::Message() << "case " << k << ": N " << g.N << ", E " << g.E
                                      << ", material " << CodeOf(g.shield.material) << ", tau "
                                      << g.shield.opticalThickness << ", beta " << at.beta);
    const GaussRule& rule = RuleOfOrder(g.N);
    const GroupAtRow group = g.AtRow(at);
    const double direct = BuildingDose(tables, rule, g.N, b, azimuths, group, at.alpha);
    DirectionNodes nodes = MakeBuildingNodes(rule, g.N, b, azimuths);
    PlaceNodeAngles(model, at.alpha, nodes);
    const GroupTransmission transmission =
        MakeGroupTransmission(nodes, g.shield, g.E, g.Transmitted());
    const double fast = BuildingDoseOverNodes(model, nodes, transmission, group);
    EXPECT_SAME_BITS(direct, fast);
  }
}

// A case record of several groups with a random shield, for whole rows.
CaseData RandomCase(RandomInputs& in) {
  CaseData caseData;
  caseData.airDensity = in.AirDensity();
  caseData.gaussOrder = in.Order();
  caseData.shieldMaterial = in.Material();
  caseData.shieldThickness = in.Thickness();
  // One slab covers the whole spectrum, so every group of a shielded case gets the lower energy
  // limit.
  const bool shielded = IsShielded(caseData.shieldMaterial);
  caseData.spectrum.groupCount = in.Integer(1, 6);
  for (std::int32_t K = 0; K < caseData.spectrum.groupCount; ++K) {
    caseData.spectrum.emid[K] = in.Energy(shielded);
    // The weights aren't normalised to a sum of 1. Both row sums use the same ones, so the
    // comparison doesn't need it.
    caseData.spectrum.frequency[K] = in.Uniform(0.0, 2.0);
  }
  return caseData;
}

// Rows 1..4 of a case run as the engine runs them (nodes per row, slab
// transmissions formed at the first row: of the shared sector, or of every
// node when no offset gives every row the same nodes) against the row sums of
// the node-by-node doses.
constexpr std::int32_t kRowCases = 20;
// Rows lie at Xd / kRows * J, so Xd = 800 puts them at 200, 400, 600 and 800 m.
constexpr std::int32_t kRows = 4;

TEST(RowDoseIdentity, SiloRowsOfSeveralGroupsAreBitIdentical) {
  const LbrfTables& tables = FixtureTables();
  const ThreeParameterResponse model(tables, DoseQuantity::kAirDose);
  RandomInputs in(505);
  for (std::int32_t k = 0; k < kRowCases; ++k) {
    CaseData caseData = RandomCase(in);
    const CaseMedium medium = MediumOf(caseData);
    const std::int32_t N = caseData.gaussOrder;
    const GaussRule& rule = RuleOfOrder(N);
    const SiloShape s = RandomSilo(in);
    const double dz = in.Uniform(-20.0, 40.0);
    const double Xd = in.Uniform(1.0, 800.0);
    // Built once per case, because neither the cone nor the order changes from row to row.
    DirectionNodes nodes = MakeSiloNodes(rule, N, s.c);
    // Formed before any angles are placed and kept for all rows, so it may depend on the node
    // directions but not on a row's elevation.
    const CaseTransmission transmission =
        MakeCaseTransmission(medium, nodes, TransmittedNodes::kSharedSector);
    for (std::int32_t J = 1; J <= kRows; ++J) {
      SCOPED_TRACE(::testing::Message() << "case " << k << ", row " << J << ", material "
                                        << CodeOf(caseData.shieldMaterial));
      const Detector at = DetectorAt(Xd / kRows * J, 0.0, dz);
      const double direct =
          SpectrumWeightedDose(medium, at.d, [&](std::int32_t, const GroupAtRow& group) {
            return SiloDose(tables, rule, N, s.c, group, at.alpha);
          });
      // Alpha changes with the distance, so the angles must be placed again before each row's fast
      // dose. Skipping this would reuse the previous row's elevation.
      PlaceNodeAngles(model, at.alpha, nodes);
      const double fast =
          SpectrumWeightedDose(medium, at.d, [&](std::int32_t K, const GroupAtRow& group) {
            // The group index picks the transmission formed for that group's energy. The direct
            // sum ignores the index because its shield arrives inside the group.
            return SiloDoseOverNodes(model, nodes, transmission[static_cast<std::size_t>(K)],
                                     group);
          });
      EXPECT_SAME_BITS(direct, fast);
    }
  }
}

TEST(RowDoseIdentity, WallRowsOfSeveralGroupsAreBitIdentical) {
  const LbrfTables& tables = FixtureTables();
  const ThreeParameterResponse model(tables, DoseQuantity::kAirDose);
  RandomInputs in(606);
  for (std::int32_t k = 0; k < kRowCases; ++k) {
    CaseData caseData = RandomCase(in);
    const CaseMedium medium = MediumOf(caseData);
    const std::int32_t N = caseData.gaussOrder;
    const GaussRule& rule = RuleOfOrder(N);
    const WallEdge w = RandomWall(in);
    const double dz = in.Uniform(-20.0, 40.0);
    // About a third of the cases get an offset of exactly zero, so both transmission choices below
    // are exercised.
    const double Zd = in.Integer(0, 2) == 0 ? 0.0 : in.Uniform(-300.0, 300.0);
    const double Xd = in.Uniform(1.0, 800.0);
    const bool sameNodes = SameAzimuthEveryRow(Zd, Xd, kRows);
    // Beta = atan(Zd / X) stays the same over the rows only for a zero offset. With Zd = 100 and
    // Xd = 400 it falls from 0.785 at X = 100 to 0.245 at X = 400.
    EXPECT_EQ(sameNodes, Zd == 0.0);
    const TransmittedNodes transmitted =
        sameNodes ? TransmittedNodes::kEveryNode : TransmittedNodes::kSharedSector;
    // Declared outside the row loop because the first row fills it and the later rows read it.
    CaseTransmission transmission;
    for (std::int32_t J = 1; J <= kRows; ++J) {
      SCOPED_TRACE(::testing::Message() << "case " << k << ", row " << J << ", material "
                                        << CodeOf(caseData.shieldMaterial));
      const Detector at = DetectorAt(Xd / kRows * J, Zd, dz);
      const double direct =
          SpectrumWeightedDose(medium, at.d, [&](std::int32_t, const GroupAtRow& group) {
            return WallDose(tables, rule, N, w, group, at.alpha, at.beta);
          });
      // Rebuilt for each row, since beta moves with the distance unless the offset is zero.
      DirectionNodes nodes = MakeWallNodes(rule, N, w, at.beta);
      PlaceNodeAngles(model, at.alpha, nodes);
      if (J == 1) {
        // Later rows reuse what the first row's nodes gave. That holds for every node only if the
        // nodes don't move, which is why the choice of transmitted nodes follows sameNodes.
        transmission = MakeCaseTransmission(medium, nodes, transmitted);
      }
      const double fast =
          SpectrumWeightedDose(medium, at.d, [&](std::int32_t K, const GroupAtRow& group) {
            return WallDoseOverNodes(model, nodes, transmission[static_cast<std::size_t>(K)],
                                     group);
          });
      EXPECT_SAME_BITS(direct, fast);
    }
  }
}

TEST(RowDoseIdentity, BuildingRowsOfSeveralGroupsAreBitIdentical) {
  const LbrfTables& tables = FixtureTables();
  const ThreeParameterResponse model(tables, DoseQuantity::kAirDose);
  RandomInputs in(707);
  for (std::int32_t k = 0; k < kRowCases; ++k) {
    CaseData caseData = RandomCase(in);
    const CaseMedium medium = MediumOf(caseData);
    const std::int32_t N = caseData.gaussOrder;
    const GaussRule& rule = RuleOfOrder(N);
    const BuildingWalls b = RandomBuilding(in);
    const double dz = in.Uniform(-20.0, 40.0);
    const double Yd = in.Integer(0, 2) == 0 ? 0.0 : in.Uniform(-b.Y2, b.Y1);
    const double Xd = in.Uniform(1.0, 800.0);
    const bool sameNodes = SameAzimuthEveryRow(Yd, Xd, kRows);
    // The building's offset plays the part of the wall's, so zero is again the one case with a
    // constant azimuth.
    EXPECT_EQ(sameNodes, Yd == 0.0);
    const TransmittedNodes transmitted =
        sameNodes ? TransmittedNodes::kEveryNode : TransmittedNodes::kSharedSector;
    CaseTransmission transmission;
    for (std::int32_t J = 1; J <= kRows; ++J) {
      SCOPED_TRACE(::testing::Message() << "case " << k << ", row " << J << ", material "
                                        << CodeOf(caseData.shieldMaterial));
      const Detector at = DetectorAt(Xd / kRows * J, Yd, dz);
      // Corner azimuths shift with beta, so they are formed for each row and shared by the direct
      // and the fast dose.
      const BuildingAzimuths azimuths{CornerAzimuths(b, at.beta), at.beta};
      const double direct =
          SpectrumWeightedDose(medium, at.d, [&](std::int32_t, const GroupAtRow& group) {
            return BuildingDose(tables, rule, N, b, azimuths, group, at.alpha);
          });
      DirectionNodes nodes = MakeBuildingNodes(rule, N, b, azimuths);
      PlaceNodeAngles(model, at.alpha, nodes);
      if (J == 1) {
        // Runs after the first row's nodes exist and before the first fast dose indexes the
        // transmissions by group.
        transmission = MakeCaseTransmission(medium, nodes, transmitted);
      }
      const double fast =
          SpectrumWeightedDose(medium, at.d, [&](std::int32_t K, const GroupAtRow& group) {
            return BuildingDoseOverNodes(model, nodes, transmission[static_cast<std::size_t>(K)],
                                         group);
          });
      EXPECT_SAME_BITS(direct, fast);
    }
  }
}

}  // namespace
}  // namespace talmero
