// The engine computing cases: what a result holds (rows, warnings as values,
// the model and orders used), the refusal of a case it cannot compute, and
// cases run on several threads at once giving the sequential results bit for
// bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/compute_case.h"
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
  const std::vector<SkyshineCase> cases = VariedCases();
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
