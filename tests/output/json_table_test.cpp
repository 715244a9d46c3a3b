/*
 * Turns the sample cases into JSON text and, in all tests but the last, parses it back with
 * nlohmann::json, so keys and values are compared and not spacing or key order. The expected
 * numbers repeat those in sample_cases.h; a change there needs the same change here. Each test
 * starts from its own SampleCases() copy, so nothing passes between tests. The last test compares
 * raw text, since pieces written one by one must match the whole document.
 */
#include "output/json_table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/output/sample_cases.h"

namespace talmero::testing {
namespace {

using nlohmann::json;

TEST(JsonTable, ParsesIntoEveryCaseWithItsInputsAndRows) {
  const json document = json::parse(JsonTable(SampleCases()));
  EXPECT_EQ(document["program"], "TALMERO 2.3");
  ASSERT_EQ(document["cases"].size(), 2u);

  const json& silo = document["cases"][0];
  EXPECT_EQ(silo["case"], 1);
  // The sample title is filled with blanks to 80 characters, so this equality needs the trailing
  // blanks dropped and the quotes and comma kept.
  EXPECT_EQ(silo["title"], "Silo, \"open\" top");
  EXPECT_EQ(silo["geometry"],
            json::parse(R"({"kind":"silo","Hs":2.0,"Hd":-4.0,"R":8.0,"Xd":40.0})"));
  EXPECT_EQ(silo["inputs"],
            json::parse(R"({"air_density_g_cm3":0.0012,"intermediate_distances":1,"gauss_order":8,
      "shield":{"material":"none","thickness_g_cm2":0.0},
      "groups":[{"emid_MeV":0.5,"frequency":0.4},{"emid_MeV":1.25,"frequency":0.6}]})"));
  EXPECT_EQ(silo["collimation_sr"], 4.759344);
  ASSERT_EQ(silo["rows"].size(), 2u);
  EXPECT_EQ(silo["rows"][0], json::parse(R"({"row":1,"distance_m":20.0,"mass_distance_g_cm2":2.4,
      "dose_rad_per_photon":3.3333333333333334e-19,"dose_R_per_photon":3.8166666666666666e-19,
      "dose_R_m2_per_sr":1.5266666666666667e-16,"warnings":["detector_sees_source"]})"));

  const json& wall = document["cases"][1];
  EXPECT_EQ(wall["geometry"]["kind"], "wall");
  EXPECT_EQ(wall["geometry"]["Zd"], 2.0);
  EXPECT_EQ(wall["inputs"]["shield"]["material"], "lead");
  // The wall case sets no solid angle and its row holds nullopt for the last dose. Both keys must
  // be absent: contains() is also true for a key whose value is null.
  EXPECT_FALSE(wall.contains("collimation_sr"));
  EXPECT_EQ(wall["rows"][0]["x_m"], 100.5);
  EXPECT_FALSE(wall["rows"][0].contains("dose_R_m2_per_sr"));
  EXPECT_EQ(wall["rows"][0]["warnings"],
            json::parse(R"(["detector_on_source_side","detector_sees_source"])"));
}

// An activity without photons per decay: the frequencies are per decay, and
// the inputs and rows say so; the rate is named for its unit.
TEST(JsonTable, RatesNameWhatTheDosesArePerAndTheirUnit) {
  std::vector<CaseResult> cases = SampleCases();
  for (CaseResult& c : cases) {
    c.settings.activity = 1e9;
    // 1e9 Bq times 3600 s is 3.6e12 per hour. Without photons per decay this field counts decays,
    // despite its name, hence the key source_decays_per_hour below.
    c.settings.photonsPerHour = 3.6e12;
    c.settings.rateUnit = DoseRateUnit::kRoentgenPerHour;
  }
  const nlohmann::json table = nlohmann::json::parse(JsonTable(cases));
  const nlohmann::json& inputs = table["cases"][0]["inputs"];
  EXPECT_EQ(inputs["activity_Bq"], 1e9);
  EXPECT_EQ(inputs["source_decays_per_hour"], 3.6e12);
  EXPECT_FALSE(inputs.contains("source_photons_per_hour"));
  EXPECT_FALSE(inputs.contains("photons_per_decay"));
  EXPECT_EQ(inputs["dose_per"], "per decay");
  EXPECT_EQ(inputs["dose_rate_unit"], "R/h");
  const nlohmann::json& row = table["cases"][0]["rows"][0];
  EXPECT_EQ(row["dose_R_per_decay"], cases[0].rows[0].exposureR);
  EXPECT_EQ(row["exposure_rate_R_per_h"], cases[0].rows[0].exposureR * 3.6e12);
  EXPECT_FALSE(row.contains("dose_rad_per_photon"));
}

TEST(JsonTable, ATitleThatIsNotUtf8StillGivesADocument) {
  std::vector<CaseResult> cases = SampleCases();
  // In UTF-8 the byte E9 must be followed by continuation bytes, and 't' is none. json::parse
  // throws on such input, so copying the title's bytes unchanged into the document would fail
  // here.
  cases[0].input.title = PaddedTitle("Silo \xE9t\xE9");
  EXPECT_EQ(json::parse(JsonTable(cases))["cases"].size(), 2u);
}

// The document as a file grown case by case writes it: the same bytes as
// the whole document of the same cases, a title that is not UTF-8 included.
TEST(JsonTable, PiecesMakeTheWholeDocument) {
  std::vector<CaseResult> cases = SampleCases();
  cases[1].input.title = PaddedTitle("Wall \xE9t\xE9");
  // The text stops before the tail, so it serves both as a one-case document and as the start of
  // the two-case one.
  const std::string one = std::string(kJsonDocumentHead) + JsonCaseText(cases[0]);
  EXPECT_EQ(one + std::string(kJsonDocumentTail), JsonTable(std::span(cases).first(1)));
  EXPECT_EQ(one + std::string(kJsonCaseSeparator) + JsonCaseText(cases[1]) +
                std::string(kJsonDocumentTail),
            JsonTable(cases));
}

}  // namespace
}  // namespace talmero::testing
