// The engine computing cases: what a result holds (rows, warnings as values,
// the model and orders used), the refusal of a case it cannot compute, and
// cases run on several threads at once giving the sequential results bit for
// bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/compute_case.h"
#include "loaders/tabulated_response_file.h"
#include "physics/three_parameter_response.h"
#include "tests/support/fixture_tables.h"

namespace talmero {
namespace {

std::shared_ptr<const LineBeamResponse> Model() {
  static const auto model = std::make_shared<const ThreeParameterResponse>(testing::FixtureTables(),
                                                                           DoseQuantity::kAirDose);
  return model;
}

SkyshineCase CaseOf(const CaseGeometry& geometry, ShieldMaterial material, double thickness,
                    std::int32_t rows) {
  CaseData caseData;
  caseData.airDensity = 0.00122;
  caseData.intermediateDistances = rows - 1;
  caseData.gaussOrder = 8;
  caseData.shieldMaterial = material;
  caseData.shieldThickness = thickness;
  caseData.spectrum.groupCount = 3;
  const double emid[] = {0.3, 0.662, 1.25};
  const double frequency[] = {0.2, 0.5, 0.3};
  for (std::int32_t k = 0; k < 3; ++k) {
    caseData.spectrum.emid[k] = emid[k];
    caseData.spectrum.frequency[k] = frequency[k];
  }
  return MakeSkyshineCase(caseData, geometry, Model());
}

// Silo, wall and building, bare and shielded, on and off the normal.
std::vector<SkyshineCase> VariedCases() {
  std::vector<SkyshineCase> cases;
  const CaseGeometry geometries[] = {
      SiloGeometry{2, -4, 8, 40},
      SiloGeometry{10, 3, 1, 4000},
      WallGeometry{3, -3, 6, 10, 50},
      WallGeometry{3, 1, 6, 0, 500},
      BuildingGeometry{2, -2, 5, 10, 6, 8, 3, 80},
      BuildingGeometry{2, 0, 5, 10, 6, 8, 0, 800},
  };
  for (const CaseGeometry& geometry : geometries) {
    cases.push_back(CaseOf(geometry, ShieldMaterial::kNone, 0, 6));
    cases.push_back(CaseOf(geometry, ShieldMaterial::kLead, 5, 6));
  }
  return cases;
}

// A far detector seen over a building's wall (ANS 6.6.1 I.2: 6.2 MeV, the
// source 0.61 m below the top of walls 14 and 21.6 m from it, detectors 18 m
// below the top) with the shipped tabulated response, rows from 305 to
// 1524 m: the dose comes from a narrow band of directions just over the
// front wall, where the response has its forward peak.
SkyshineCase FarBuildingCase(std::int32_t least, double tolerance, std::int32_t maxPanels) {
  static const std::shared_ptr<const LineBeamResponse> table =
      LoadTabulatedResponseModel(TALMERO_SOURCE_DIR "/data", DoseQuantity::kAirDose);
  CaseData caseData;
  caseData.airDensity = 0.00122;
  caseData.intermediateDistances = 4;
  caseData.gaussOrder = least;
  caseData.spectrum.groupCount = 1;
  caseData.spectrum.emid[0] = 6.2;
  caseData.spectrum.frequency[0] = 1.0;
  SkyshineCase c = MakeSkyshineCase(
      caseData, BuildingGeometry{0.6096, 17.9832, 14.0208, 14.0208, 21.6408, 21.6408, 0, 1524.0},
      table);
  c.directionTolerance = tolerance;
  c.maxDirectionPanels = maxPanels;
  return c;
}

bool Flagged(const DoseRow& row) {
  return std::find(row.warnings.begin(), row.warnings.end(), RowWarning::kDirectionNotConverged) !=
         row.warnings.end();
}

void ExpectSameBits(const SkyshineResult& a, const SkyshineResult& b) {
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (std::size_t j = 0; j < a.rows.size(); ++j) {
    SCOPED_TRACE(j);
    const DoseRow& x = a.rows[j];
    const DoseRow& y = b.rows[j];
    EXPECT_EQ(std::bit_cast<std::uint64_t>(x.dosePerPhoton),
              std::bit_cast<std::uint64_t>(y.dosePerPhoton));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(x.exposureR), std::bit_cast<std::uint64_t>(y.exposureR));
    EXPECT_EQ(x.exposureRm2PerSr, y.exposureRm2PerSr);
    EXPECT_EQ(x.distance, y.distance);
    EXPECT_EQ(x.massDistance, y.massDistance);
    EXPECT_EQ(x.x, y.x);
    EXPECT_EQ(x.warnings, y.warnings);
    EXPECT_EQ(x.gaussOrderUsed, y.gaussOrderUsed);
    EXPECT_EQ(x.directionPanels, y.directionPanels);
  }
}

TEST(ComputeCase, ResultHoldsTheRowsTheirWarningsAndWhatWasUsed) {
  const SkyshineCase silo = CaseOf(SiloGeometry{2, -4, 8, 40}, ShieldMaterial::kNone, 0, 8);
  const SkyshineResult result = ComputeCase(silo, RunSettings{});
  ASSERT_EQ(result.rows.size(), 8u);
  EXPECT_EQ(result.used.responseModel, "three-parameter");
  EXPECT_EQ(result.used.responseReportLine, "  3-parm. approx. LBRF used ");
  EXPECT_EQ(result.used.polarOrder, 8);
  EXPECT_EQ(result.used.azimuthOrder, 8);
  ASSERT_TRUE(result.collimationSolidAngle.has_value());
  // Rows every 5 m: the first inside the silo (X < R) and in the line of
  // sight of the source (dz / X >= Hs / R), the last neither.
  EXPECT_EQ(result.rows[0].warnings, (std::vector<RowWarning>{RowWarning::kDetectorInsideSilo,
                                                              RowWarning::kDetectorSeesSource}));
  EXPECT_TRUE(result.rows[7].warnings.empty());
  for (const DoseRow& row : result.rows) {
    EXPECT_FALSE(row.x.has_value());
    EXPECT_GT(row.dosePerPhoton, 0.0);
    EXPECT_EQ(row.exposureR, row.dosePerPhoton * 1.145f);
    EXPECT_EQ(row.massDistance, row.distance * 0.00122 * 100);
  }
  const SkyshineCase wall = CaseOf(WallGeometry{3, -3, 6, 10, 50}, ShieldMaterial::kNone, 0, 10);
  const SkyshineResult walled = ComputeCase(wall, RunSettings{});
  EXPECT_FALSE(walled.collimationSolidAngle.has_value());
  EXPECT_EQ(walled.rows[0].x, 5.0);
  EXPECT_EQ(walled.rows[0].warnings, (std::vector<RowWarning>{RowWarning::kDetectorOnSourceSide,
                                                              RowWarning::kDetectorSeesSource}));
}

TEST(ComputeCase, ARefusedCaseThrowsTheProgramsMessage) {
  SkyshineCase c = CaseOf(SiloGeometry{2, -4, 8, 40}, ShieldMaterial::kNone, 0, 4);
  c.gaussOrder = 5;
  EXPECT_THROW(
      {
        try {
          (void)ComputeCase(c, RunSettings{});
        } catch (const CaseRefused& refused) {
          EXPECT_STREQ(refused.what(),
                       "Gauss quadrature order 5 is refused; it must be 4, 8, 16 or 32");
          throw;
        }
      },
      std::invalid_argument);
}

TEST(ComputeCase, CasesOnSeveralThreadsGiveTheSequentialBits) {
  std::vector<SkyshineCase> cases = VariedCases();
  cases.push_back(FarBuildingCase(8, 1e-3, 16));  // composite rules in some rows
  std::vector<SkyshineResult> sequential;
  for (const SkyshineCase& c : cases) {
    sequential.push_back(ComputeCase(c, RunSettings{}));
  }
  // Every thread runs every case, each starting at another one, so that the
  // same model and the same case are computed at the same time.
  constexpr std::size_t kThreads = 4;
  std::vector<std::vector<SkyshineResult>> concurrent(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      concurrent[t].resize(cases.size());
      for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::size_t i = (k + t * 3) % cases.size();
        concurrent[t][i] = ComputeCase(cases[i], RunSettings{});
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "thread " << t << ", case " << i);
      ExpectSameBits(concurrent[t][i], sequential[i]);
    }
  }
}

}  // namespace
}  // namespace talmero

namespace talmero {
namespace {

// A converged direction integral ends at a row's recorded order with the
// dose of that order's single-order integral, bit for bit, never below the
// case's order; where orders stop changing at the tolerance it stops early.
TEST(ComputeCase, ConvergedDirectionIntegralEndsAtTheRecordedOrder) {
  for (SkyshineCase c : VariedCases()) {
    c.gaussOrder = 4;
    c.directionTolerance = 1e-3;
    const SkyshineResult converged = ComputeCase(c, RunSettings{});
    for (std::size_t j = 0; j < converged.rows.size(); ++j) {
      SCOPED_TRACE(j);
      const DoseRow& row = converged.rows[j];
      ASSERT_GE(row.gaussOrderUsed, 8);  // one doubling at least, to compare with
      SkyshineCase fixed = c;
      fixed.directionTolerance.reset();
      fixed.gaussOrder = row.gaussOrderUsed;
      const SkyshineResult single = ComputeCase(fixed, RunSettings{});
      EXPECT_EQ(std::bit_cast<std::uint64_t>(row.dosePerPhoton),
                std::bit_cast<std::uint64_t>(single.rows[j].dosePerPhoton));
      EXPECT_EQ(single.rows[j].gaussOrderUsed, row.gaussOrderUsed);
      if (row.gaussOrderUsed < 32) {
        fixed.gaussOrder = row.gaussOrderUsed / 2;
        const double coarser = ComputeCase(fixed, RunSettings{}).rows[j].dosePerPhoton;
        EXPECT_LE(std::fabs(row.dosePerPhoton - coarser), 1e-3 * std::fabs(row.dosePerPhoton));
      }
    }
  }
}

}  // namespace
}  // namespace talmero

namespace talmero {
namespace {

// Rows the 32-point rule leaves short of the tolerance go on with the
// 32-point rule on 2, 4 ... panels of each direction dimension; what they
// end at agrees with a reference converged a thousand times finer, whatever
// order the case gives, and names its order and panels.
TEST(ComputeCase, RowsThe32PointRuleDoesNotConvergeGoOnWithCompositeRules) {
  const SkyshineResult reference = ComputeCase(FarBuildingCase(32, 1e-6, 16), RunSettings{});
  std::int32_t composite = 0;
  for (const std::int32_t least : {4, 32}) {
    SCOPED_TRACE(least);
    const SkyshineResult converged = ComputeCase(FarBuildingCase(least, 1e-3, 16), RunSettings{});
    for (std::size_t j = 0; j < converged.rows.size(); ++j) {
      SCOPED_TRACE(j);
      const DoseRow& row = converged.rows[j];
      ASSERT_FALSE(Flagged(reference.rows[j]));
      EXPECT_FALSE(Flagged(row));
      const double D = reference.rows[j].dosePerPhoton;
      EXPECT_LE(std::fabs(row.dosePerPhoton - D), 1e-3 * D);
      if (row.directionPanels > 1) {
        EXPECT_EQ(row.gaussOrderUsed, 32);
        composite += 1;
      }
    }
  }
  EXPECT_GE(composite, 4);  // the far rows of both
}

// At the last rule a row that has not converged keeps that rule's dose and
// is flagged; a row of order 32 is compared with orders 8 and 16, and where
// one agrees it keeps the bits of the single order-32 integral.
TEST(ComputeCase, RowNotConvergedAtTheLastRuleIsFlagged) {
  SkyshineCase single = FarBuildingCase(32, 1e-3, 1);
  single.directionTolerance.reset();
  const SkyshineResult order32 = ComputeCase(single, RunSettings{});
  const SkyshineResult capped = ComputeCase(FarBuildingCase(32, 1e-3, 1), RunSettings{});
  const SkyshineResult coarse = ComputeCase(FarBuildingCase(32, 0.1, 1), RunSettings{});
  const SkyshineResult twoPanels = ComputeCase(FarBuildingCase(32, 1e-3, 2), RunSettings{});
  const SkyshineResult reference = ComputeCase(FarBuildingCase(32, 1e-6, 16), RunSettings{});
  bool flagged = false;
  for (std::size_t j = 0; j < capped.rows.size(); ++j) {
    SCOPED_TRACE(j);
    for (const SkyshineResult* result : {&capped, &coarse}) {
      const DoseRow& row = result->rows[j];
      EXPECT_EQ(std::bit_cast<std::uint64_t>(row.dosePerPhoton),
                std::bit_cast<std::uint64_t>(order32.rows[j].dosePerPhoton));
      EXPECT_EQ(row.gaussOrderUsed, 32);
      EXPECT_EQ(row.directionPanels, 1);
    }
    EXPECT_FALSE(Flagged(coarse.rows[j]));
    flagged = flagged || Flagged(capped.rows[j]);
    const DoseRow& two = twoPanels.rows[j];
    EXPECT_EQ(two.directionPanels, Flagged(capped.rows[j]) ? 2 : 1);
  }
  EXPECT_TRUE(flagged);
  // The farthest row, flagged at the cap, is further from the reference than
  // the tolerance.
  const DoseRow& last = capped.rows.back();
  EXPECT_TRUE(Flagged(last));
  const double D = reference.rows.back().dosePerPhoton;
  EXPECT_GT(std::fabs(last.dosePerPhoton - D), 1e-3 * D);
}

}  // namespace
}  // namespace talmero
