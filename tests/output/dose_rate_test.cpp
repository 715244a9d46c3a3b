// Dose rates in the units an analyst asks for: each unit's factor against
// its definition, which units fit which quantity, and the names of the table
// columns per source photon or per decay and per rate unit.
#include "output/dose_rate.h"

#include <gtest/gtest.h>

#include <string>

#include "output/csv_table.h"
#include "tests/output/sample_cases.h"

namespace talmero::testing {
namespace {

// A row of 2e-19 rad (air dose) or Sv (quantities) and 3e-19 R per photon,
// for a source of 1e12 photons per hour.
constexpr double kDose = 2e-19, kExposure = 3e-19, kPerHour = 1e12;

RunSettings RateInput(DoseQuantity quantity, std::optional<DoseRateUnit> unit) {
  RunSettings input;
  input.quantity = quantity;
  input.activity = kPerHour / 3600.0;
  input.photonsPerDecay = 1.0;
  input.photonsPerHour = kPerHour;
  input.rateUnit = unit;
  return input;
}

TEST(DoseRate, EveryUnitIsItsDefinitionTimesTheSourceStrength) {
  struct Case {
    DoseQuantity quantity;
    std::optional<DoseRateUnit> unit;
    double expected;  // per hour, from the unit's definition
    const char* column;
  };
  const double sv = kDose * kPerHour, gy = kDose * 0.01 * kPerHour, r = kExposure * kPerHour;
  const Case kCases[] = {
      {DoseQuantity::kAirDose, std::nullopt, gy, "dose_rate_Gy_per_h"},
      {DoseQuantity::kAirDose, DoseRateUnit::kGrayPerHour, gy, "dose_rate_Gy_per_h"},
      {DoseQuantity::kAirDose, DoseRateUnit::kRoentgenPerHour, r, "exposure_rate_R_per_h"},
      {DoseQuantity::kAmbientDoseEquivalent, std::nullopt, sv, "h10_Sv_per_h"},
      {DoseQuantity::kAmbientDoseEquivalent, DoseRateUnit::kMicrosievertPerHour, sv * 1e6,
       "h10_uSv_per_h"},
      {DoseQuantity::kEffectiveDoseAp, DoseRateUnit::kMillisievertPerHour, sv * 1e3,
       "effective-ap_mSv_per_h"},
      // A year of continuous presence: 365 days of 24 hours.
      {DoseQuantity::kEffectiveDoseIso, DoseRateUnit::kMillisievertPerYear, sv * 1e3 * 8760,
       "effective-iso_mSv_per_y"},
      // 1 rem = 0.01 Sv.
      {DoseQuantity::kAmbientDoseEquivalent, DoseRateUnit::kMilliremPerHour, sv * 100 * 1e3,
       "h10_mrem_per_h"},
  };
  DoseRow row;
  row.dosePerPhoton = kDose;
  row.exposureR = kExposure;
  for (const Case& c : kCases) {
    const RunSettings input = RateInput(c.quantity, c.unit);
    SCOPED_TRACE(c.column);
    EXPECT_NEAR(DoseRateOf(row, input) / c.expected, 1.0, 1e-15);
    EXPECT_EQ(DoseRateColumn(input), c.column);
  }
}

TEST(DoseRate, TheDefaultUnitsKeepTheRatesBitForBit) {
  DoseRow row;
  row.dosePerPhoton = 1.234567890123e-19;
  const RunSettings air = RateInput(DoseQuantity::kAirDose, std::nullopt);
  const RunSettings h10 = RateInput(DoseQuantity::kAmbientDoseEquivalent, std::nullopt);
  EXPECT_EQ(DoseRateOf(row, air), row.dosePerPhoton * 0.01 * kPerHour);
  EXPECT_EQ(DoseRateOf(row, h10), row.dosePerPhoton * 1.0 * kPerHour);
}

TEST(DoseRate, GrayAndRoentgenFitTheAirDoseSievertAndRemTheQuantities) {
  for (const DoseRateUnitRow& unit : kDoseRateUnits) {
    SCOPED_TRACE(unit.name);
    EXPECT_EQ(DoseRateUnitOfName(unit.name), unit.unit);
    const bool air = unit.base != DoseRateBase::kSievert;
    EXPECT_EQ(UnitFitsQuantity(unit.unit, DoseQuantity::kAirDose), air);
    for (const DoseQuantity q : {DoseQuantity::kAmbientDoseEquivalent,
                                 DoseQuantity::kEffectiveDoseAp, DoseQuantity::kEffectiveDoseIso}) {
      EXPECT_EQ(UnitFitsQuantity(unit.unit, q), !air);
    }
  }
  EXPECT_EQ(DoseRateUnitOfName("usv/h"), std::nullopt);
}

// With an activity and no photons per decay the frequencies are yields per
// decay: the dose columns say so, and the rate is per decays per hour.
TEST(DoseRate, CsvColumnsNameWhatTheDosesArePerAndTheRateUnit) {
  std::vector<CaseResult> cases = SampleCases();
  for (CaseResult& c : cases) {
    c.settings.activity = 1e9;
    c.settings.photonsPerHour = 3.6e12;
  }
  const auto header = [&cases] {
    const std::string table = CsvTable(cases);
    return table.substr(0, table.find('\n'));
  };
  EXPECT_EQ(header(), "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,"
                      "dose_rad_per_decay,dose_R_per_decay,dose_R_m2_per_sr,dose_rate_Gy_per_h,"
                      "warnings");
  for (CaseResult& c : cases) {
    c.settings.photonsPerDecay = 2;
    c.settings.quantity = DoseQuantity::kAmbientDoseEquivalent;
    c.settings.rateUnit = DoseRateUnit::kMicrosievertPerHour;
  }
  EXPECT_EQ(header(), "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,h10,"
                      "h10_uSv_per_h,warnings");
  for (CaseResult& c : cases) {
    c.settings.photonsPerDecay.reset();
  }
  EXPECT_EQ(header(), "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,"
                      "h10_Sv_per_decay,h10_uSv_per_h,warnings");
}

}  // namespace
}  // namespace talmero::testing
