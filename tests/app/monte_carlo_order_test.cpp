// The case rank 0 hands to the other ranks of an MPI run comes out value for
// value as it went in, for every geometry: the ranks then run one case.
#include "app/monte_carlo_order.h"

#include <gtest/gtest.h>

namespace talmero::testing {
namespace {

// Fills a case with values that mostly differ from one another, so a field dropped or swapped
// between packing and unpacking shows up in the comparisons below. The geometry kind stays
// kBuilding whichever geometry is passed in, so with a silo or a wall the unpacked kind can match
// only if it travels on its own and is not derived from the geometry held.
CaseResult SampleCase(const CaseGeometry& geometry) {
  CaseResult result;
  result.caseNumber = 3;
  result.input.geometry = GeometryKind::kBuilding;
  result.input.airDensity = 0.0011;
  result.input.intermediateDistances = 2;
  result.input.shieldMaterial = ShieldMaterial::kLead;
  result.input.shieldThickness = 11.34;
  result.input.gaussOrder = 16;
  result.input.spectrum.groupCount = 2;
  result.input.spectrum.emid[0] = 1.1732;
  result.input.spectrum.emid[1] = 1.3325;
  result.input.spectrum.frequency[0] = 0.4999;
  // One third has no finite decimal or binary form, so a value passed on as shortened decimal text
  // would come back different.
  result.input.spectrum.frequency[1] = 1.0 / 3.0;
  result.settings.quantity = DoseQuantity::kEffectiveDoseAp;
  result.settings.response = ResponseModelKind::kTable;
  result.settings.tableTolerance = 1e-4;
  result.geometry = geometry;
  DoseRow near;
  near.x = 100.0 / 3.0;
  near.distance = 34.1;
  near.massDistance = 4.1;
  near.dosePerPhoton = 1.234567890123e-20;
  near.exposureR = 1.4e-20;
  DoseRow far;  // a silo row: no X
  far.distance = 300;
  far.dosePerPhoton = 6.1609e-22;
  result.rows = {near, far};
  return result;
}

TEST(MonteCarloOrder, TheUnpackedCaseIsThePackedOne) {
  const CaseGeometry kGeometries[] = {
      SiloGeometry{2, 1.5, 2.5, 300},
      WallGeometry{1, -2, 3, 0.5, 1000},
      BuildingGeometry{0.6096, -0.9144, 14.02, 14.02, 21.64, 21.64, 0, 1524},
  };
  for (const CaseGeometry& geometry : kGeometries) {
    SCOPED_TRACE(geometry.index());
    const CaseResult in = SampleCase(geometry);
    // Packing and unpacking run back to back in one process, so the round trip is tested without
    // starting any ranks.
    const CaseResult out = UnpackMonteCarloCase(PackMonteCarloCase(in));
    EXPECT_EQ(out.caseNumber, in.caseNumber);
    EXPECT_EQ(out.input.geometry, in.input.geometry);
    EXPECT_EQ(out.input.airDensity, in.input.airDensity);
    EXPECT_EQ(out.input.intermediateDistances, in.input.intermediateDistances);
    EXPECT_EQ(out.input.shieldMaterial, in.input.shieldMaterial);
    EXPECT_EQ(out.input.shieldThickness, in.input.shieldThickness);
    EXPECT_EQ(out.input.gaussOrder, in.input.gaussOrder);
    // The loop below reads two groups, so a wrong count ends the test here.
    ASSERT_EQ(out.input.spectrum.groupCount, 2);
    for (int g = 0; g < 2; ++g) {
      EXPECT_EQ(out.input.spectrum.emid[g], in.input.spectrum.emid[g]);
      EXPECT_EQ(out.input.spectrum.frequency[g], in.input.spectrum.frequency[g]);
    }
    EXPECT_EQ(out.settings.quantity, in.settings.quantity);
    EXPECT_EQ(out.settings.response, in.settings.response);
    EXPECT_EQ(out.settings.tableTolerance, in.settings.tableTolerance);
    // Equal only if both hold the same kind of geometry with equal values.
    EXPECT_EQ(out.geometry, in.geometry);
    // Rows are compared by index, so the sizes must agree first.
    ASSERT_EQ(out.rows.size(), in.rows.size());
    for (std::size_t k = 0; k < in.rows.size(); ++k) {
      EXPECT_EQ(out.rows[k].x, in.rows[k].x);
      EXPECT_EQ(out.rows[k].distance, in.rows[k].distance);
      EXPECT_EQ(out.rows[k].massDistance, in.rows[k].massDistance);
      EXPECT_EQ(out.rows[k].dosePerPhoton, in.rows[k].dosePerPhoton);
      EXPECT_EQ(out.rows[k].exposureR, in.rows[k].exposureR);
    }
  }
}

}  // namespace
}  // namespace talmero::testing
