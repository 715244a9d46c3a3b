// The thinned curve a long run keeps of each case for its plot: a table of a
// few rows is kept whole; a table of 10 001 rows keeps at most some 150, spaced at
// least 5% apart in distance after the first 20, the last row included, and
// holds no more memory than those rows.
#include <gtest/gtest.h>

#include "app/table_outputs.h"

namespace talmero {
namespace {

CaseResult CaseOfRows(int rowCount) {
  CaseResult result;
  result.caseNumber = 3;
  for (int j = 1; j <= rowCount; ++j) {
    DoseRow row;
    row.distance = 0.024 * j;
    row.dosePerPhoton = 1e-18 / j;
    result.rows.push_back(row);
  }
  return result;
}

TEST(PlotCurve, AShortTableIsKeptWhole) {
  const CaseResult result = CaseOfRows(11);
  const CaseResult curve = PlotCurveOf(result);
  ASSERT_EQ(curve.rows.size(), 11u);
  EXPECT_EQ(curve.caseNumber, 3);
  for (std::size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(curve.rows[i].distance, result.rows[i].distance);
    EXPECT_EQ(curve.rows[i].dosePerPhoton, result.rows[i].dosePerPhoton);
  }
}

TEST(PlotCurve, ALongTableKeepsRowsFinerThanThePictureAndNoMore) {
  const CaseResult result = CaseOfRows(10001);
  const CaseResult curve = PlotCurveOf(result);
  EXPECT_LE(curve.rows.size(), 150u);
  EXPECT_LE(curve.rows.capacity(), 150u);
  EXPECT_EQ(curve.rows.back().distance, result.rows.back().distance);
  for (std::size_t i = 1; i < curve.rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(curve.rows[i].distance, curve.rows[i - 1].distance);
    if (i >= 20 && i + 1 < curve.rows.size()) {
      EXPECT_GE(curve.rows[i].distance, 1.05 * curve.rows[i - 1].distance);
      // No gap wider than 5% and one table row.
      EXPECT_LE(curve.rows[i].distance, 1.05 * curve.rows[i - 1].distance + 0.024);
    }
  }
}

}  // namespace
}  // namespace talmero
