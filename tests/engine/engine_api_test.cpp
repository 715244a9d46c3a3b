// The engine's public records and checks as a client builds them: a case from
// the classic records and back, the program's refusal of each kind of bad
// value, and the three-parameter model behind the response interface giving
// EvaluateLbrf's values to the last bit, by point and by placed nodes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/case_checks.h"
#include "engine/compute_case.h"
#include "engine/skyshine_case.h"
#include "engine/skyshine_result.h"
#include "physics/lbrf.h"
#include "physics/line_beam_response.h"
#include "physics/three_parameter_response.h"
#include "tests/support/fixture_tables.h"

namespace talmero {
namespace {

// The check runs at compile time and never calls ComputeCase, because decltype leaves its operand
// unevaluated. Changing the parameters or the return type, even to a reference, stops the build
// here.
static_assert(std::is_same_v<decltype(ComputeCase(std::declval<const SkyshineCase&>(),
                                                  std::declval<const RunSettings&>())),
                             SkyshineResult>);

// Each call builds a new air-dose model. That quantity agrees with a default RunSettings, which
// the tests rely on when they expect no refusal.
std::shared_ptr<const LineBeamResponse> FixtureModel() {
  return std::make_shared<const ThreeParameterResponse>(testing::FixtureTables(),
                                                        DoseQuantity::kAirDose);
}

// A valid baseline with a single group at 1.25 MeV. The refusal tests start from it and break one
// thing, so the refusal they see can only come from that change.
CaseData OneGroupCase() {
  CaseData caseData;
  caseData.title = "engine api";
  caseData.airDensity = 0.00122;
  caseData.intermediateDistances = 4;
  caseData.gaussOrder = 8;
  caseData.spectrum.groupCount = 1;
  caseData.spectrum.emid[0] = 1.25;
  caseData.spectrum.frequency[0] = 1.0;
  return caseData;
}

TEST(SkyshineCase, ClassicRecordsGoThroughTheEngineRecordUnchanged) {
  const CaseGeometry geometries[] = {
      SiloGeometry{10, 2, 5, 400},
      WallGeometry{10, -2, 5, 3, 400},
      BuildingGeometry{10, 1, 4, 5, 6, 7, -2, 300},
  };
  for (const CaseGeometry& geometry : geometries) {
    SCOPED_TRACE(geometry.index());
    const SkyshineCase c = MakeSkyshineCase(OneGroupCase(), geometry, FixtureModel());
    // Four intermediate distances plus the last row, at the full distance, make five.
    EXPECT_EQ(c.receptors.rowCount, 5);
    EXPECT_EQ(c.source.Hs, 10);
    // index() counts the variant's alternatives from 0 and the classic codes start at 1, so the
    // first alternative must be the geometry of code 1. Reordering the alternatives would break
    // this mapping.
    EXPECT_EQ(KindOf(c.structure),
              GeometryKindOfCode(static_cast<std::int32_t>(geometry.index()) + 1));
    // The values within each record all differ, so two fields swapped on the way there or back
    // would show up here.
    EXPECT_EQ(ClassicGeometry(c), geometry);
    EXPECT_EQ(CaseRefusal(c, RunSettings{}), std::nullopt);
  }
}

TEST(CaseChecks, EachRefusedValueIsNamedAsTheProgramNamesIt) {
  // The member spoil is a plain function pointer, so the lambdas in the table cannot capture
  // anything.
  struct Case {
    const char* what;
    void (*spoil)(SkyshineCase&);
    const char* reason;
  };
  // Reasons are compared as whole strings, number format included: 1e-4 must appear as 0.0001. A
  // rowCount of 10002 is reported as 10001 because the last row is not an intermediate distance.
  // Xd = 4 is refused since R is 5.
  const Case kCases[] = {
      {"air density", [](SkyshineCase& c) { c.airDensity = 1.2; },
       "Air density 1.2 is refused; it must be from 1e-7 to 0.01 g/cm^3"},
      {"rows", [](SkyshineCase& c) { c.receptors.rowCount = 10002; },
       "Number of intermediate distances 10001 is refused; it must be from 0 to 10000"},
      {"order", [](SkyshineCase& c) { c.gaussOrder = 6; },
       "Gauss quadrature order 6 is refused; it must be 4, 8, 16 or 32"},
      {"thickness",
       [](SkyshineCase& c) {
         c.shield = {ShieldMaterial::kLead, -1};
       },
       "Shield mass thickness -1 is refused; it must be from 0 to 1e5 g/cm^2"},
      {"emid", [](SkyshineCase& c) { c.source.spectrum.emid[0] = 200; },
       "Emid 200 of group 1 is refused; it must be from .02 to 100 MeV"},
      {"shielded energy",
       [](SkyshineCase& c) {
         // 12 MeV lies within the general range of .02 to 100, so it takes the slab set next to
         // bring in the limit of 10.
         c.source.spectrum.emid[0] = 12;
         c.shield = {ShieldMaterial::kWater, 5};
       },
       "Emid 12 of group 1 is refused with a shield; it must be at most 10 MeV"},
      {"length", [](SkyshineCase& c) { c.receptors.Hd = 1e-4; },
       "Hd 0.0001 is refused; it must be 0 or from 1e-3 to 1e5 m (1 mm to 100 km) in magnitude"},
      {"requirement", [](SkyshineCase& c) { c.receptors.Xd = 4; },
       "silo geometry Hs=10 Hd=2 R=5 Xd=4 is refused; it must have Hs > 0, R > 0 and Xd > R"},
      {"model", [](SkyshineCase& c) { c.response = nullptr; },
       "The case has no line-beam response model"},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.what);
    // Built anew for each entry, so one spoiled value cannot carry over into the next.
    SkyshineCase c = MakeSkyshineCase(OneGroupCase(), SiloGeometry{10, 2, 5, 400}, FixtureModel());
    k.spoil(c);
    EXPECT_EQ(CaseRefusal(c, RunSettings{}), std::optional<std::string>(k.reason));
    try {
      ValidateCase(c, RunSettings{});
      // Reached only if ValidateCase returns normally. It records a failure without leaving the
      // loop, so the remaining entries still run.
      ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument& refused) {
      EXPECT_STREQ(refused.what(), k.reason);
    }
  }
}

TEST(CaseChecks, AModelOfAnotherQuantityThanTheRunsIsRefused) {
  const SkyshineCase c =
      MakeSkyshineCase(OneGroupCase(), SiloGeometry{10, 2, 5, 400}, FixtureModel());
  RunSettings h10Run;
  // Only the run's quantity changes; the case itself is the valid baseline.
  h10Run.quantity = DoseQuantity::kAmbientDoseEquivalent;
  EXPECT_EQ(CaseRefusal(c, h10Run),
            "Response model of air-dose is refused for a run of h10; it must be of the run's "
            "quantity");
}

TEST(ThreeParameterResponse, GivesEvaluateLbrfByPointAndByPlacedNodes) {
  const ThreeParameterResponse model(testing::FixtureTables(), DoseQuantity::kAirDose);
  EXPECT_EQ(model.ModelName(), "three-parameter");
  EXPECT_EQ(model.ReportLine(), "  3-parm. approx. LBRF used ");
  std::vector<double> phi;
  // Gives 25 angles, from 0 to about 175.2 degrees; the next step, 182.5, is past the end.
  for (double p = 0.0; p <= 180.0; p += 7.3) {
    phi.push_back(p);
  }
  // Placement depends on the angles alone, so one result serves all 24 pairs of energy and
  // distance below.
  const auto placed = model.PlaceAngles(phi);
  ASSERT_EQ(placed->size(), phi.size());
  std::vector<double> response(phi.size());
  for (const double E : {0.02, 0.662, 10.0, 15.0, 15.5, 100.0}) {
    for (const double x : {0.0, 1.0, 300.0, 2900.0}) {
      model.EvaluateNodes(*placed, E, x, 0.00122, response);
      for (std::size_t n = 0; n < phi.size(); ++n) {
        const double expected = EvaluateLbrf(testing::FixtureTables(), E, phi[n], x, 0.00122);
        // Comparing bit patterns is stricter than ==, which would let 0.0 pass for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(response[n]), std::bit_cast<std::uint64_t>(expected))
            << "E=" << E << " x=" << x << " phi=" << phi[n];
        EXPECT_EQ(std::bit_cast<std::uint64_t>(model.Evaluate(E, phi[n], x, 0.00122)),
                  std::bit_cast<std::uint64_t>(expected));
      }
    }
  }
  // Distance times density is 3.48 here and 3.63 in the next check, one on each side of the
  // model's limit.
  EXPECT_FALSE(model.BeyondRange(2900.0, 0.0012));
  EXPECT_TRUE(model.BeyondRange(3000.0, 0.00121));
}

}  // namespace
}  // namespace talmero
