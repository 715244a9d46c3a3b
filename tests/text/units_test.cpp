// Values with units: every unit of the table converts to the computing unit
// (exactly where its factor is an exact ratio), and values without a unit,
// with an unknown unit or with one of another dimension are refused with the
// units that fit.
#include "text/units.h"

#include <gtest/gtest.h>

#include <string>

namespace talmero::testing {
namespace {

constexpr Dimension kLength[] = {Dimension::kLength};
// With two accepted dimensions the unit decides which one comes back: 10 cm gives a length of 0.1,
// 69 g/cm^2 a mass thickness of 69. A refusal lists the units of both.
constexpr Dimension kThickness[] = {Dimension::kLength, Dimension::kMassThickness};
constexpr Dimension kActivity[] = {Dimension::kActivity};
constexpr Dimension kTemperature[] = {Dimension::kTemperature};
constexpr Dimension kPressure[] = {Dimension::kPressure};
constexpr Dimension kEnergy[] = {Dimension::kEnergy};
constexpr Dimension kRate[] = {Dimension::kEmissionRate};

TEST(Units, ValuesConvertToTheComputingUnit) {
  struct Case {
    const char* text;
    // The span only points at one of the arrays above, which have static storage and so outlast
    // the cases.
    std::span<const Dimension> accepted;
    double value;  // in the computing unit, compared exactly
    Dimension dimension;
  };
  // 3600 /h is 3600 / 3600 = 1 per second. 20 C is shifted by 273.15 to 293.15, where the other
  // units are scaled. 5 mCi is expected as the product 5 * 3.7e7, so that the expected value is
  // rounded like a multiplication by the factor.
  const Case kCases[] = {
      {"40 m", kLength, 40.0, Dimension::kLength},
      {"-4 m", kLength, -4.0, Dimension::kLength},
      {"800 cm", kLength, 8.0, Dimension::kLength},
      {"30 cm", kLength, 0.3, Dimension::kLength},  // 30 / 100, one rounding
      {"2 km", kLength, 2000.0, Dimension::kLength},
      {"2.5mm", kLength, 0.0025, Dimension::kLength},
      {"1 ft", kLength, 0.3048, Dimension::kLength},
      {"1 in", kLength, 0.0254, Dimension::kLength},
      {"  +12 m  ", kLength, 12.0, Dimension::kLength},
      {"69 g/cm^2", kThickness, 69.0, Dimension::kMassThickness},
      {"10 cm", kThickness, 0.1, Dimension::kLength},
      {"1e13 Bq", kActivity, 1e13, Dimension::kActivity},
      {"3 GBq", kActivity, 3e9, Dimension::kActivity},
      {"2 PBq", kActivity, 2e15, Dimension::kActivity},
      {"1 Ci", kActivity, 3.7e10, Dimension::kActivity},
      {"5 mCi", kActivity, 5 * 3.7e7, Dimension::kActivity},
      {"2 uCi", kActivity, 2 * 3.7e4, Dimension::kActivity},
      {"20 C", kTemperature, 293.15, Dimension::kTemperature},
      {"300 K", kTemperature, 300.0, Dimension::kTemperature},
      {"101.325 kPa", kPressure, 101325.0, Dimension::kPressure},
      {"1 atm", kPressure, 101325.0, Dimension::kPressure},
      {"760 mmHg", kPressure, 101325.0, Dimension::kPressure},
      {"662 keV", kEnergy, 0.662, Dimension::kEnergy},
      {"3600 /h", kRate, 1.0, Dimension::kEmissionRate},
      {"2e10 1/s", kRate, 2e10, Dimension::kEmissionRate},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const MeasureParse parse = ParseMeasure(c.text, c.accepted);
    // This has to be an assertion that leaves the test, as the next lines dereference the measure;
    // on failure it prints the parser's message.
    ASSERT_TRUE(parse.measure) << parse.error;
    EXPECT_EQ(parse.measure->value, c.value);
    EXPECT_EQ(parse.measure->dimension, c.dimension);
  }
}

TEST(Units, FaultsAreRefusedNamingTheUnitsThatFit) {
  struct Case {
    const char* text;
    std::span<const Dimension> accepted;
    std::string error;
  };
  // An unknown unit and a misplaced one get different texts: yd is not in the table, while Bq is
  // known but is an activity. Case counts, so 30 M is not read as 30 m. The word inf is refused
  // although the C function strtod would accept it as a number.
  const Case kCases[] = {
      {"30", kLength, "the value \"30\" has no unit; give it in one of m, cm, mm, km, ft, in"},
      {"30 yd", kLength,
       "the unit \"yd\" of \"30 yd\" is unknown; give one of m, cm, mm, km, ft, in"},
      {"30 Bq", kLength,
       "the unit \"Bq\" of \"30 Bq\" does not fit here; give one of m, cm, mm, km, ft, in"},
      {"30 M", kThickness,
       "the unit \"M\" of \"30 M\" is unknown; give one of m, cm, mm, km, ft, in, g/cm^2, "
       "kg/m^2"},
      {"ten m", kLength, "the value \"ten m\" does not start with a number"},
      {"inf m", kLength, "the value \"inf m\" does not start with a number"},
      {"", kActivity, "the value \"\" does not start with a number"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const MeasureParse parse = ParseMeasure(c.text, c.accepted);
    EXPECT_FALSE(parse.measure);
    // The whole text is compared, so a change to the wording, to the units of a dimension or to
    // their order has to be made in these cases too.
    EXPECT_EQ(parse.error, c.error);
  }
}

}  // namespace
}  // namespace talmero::testing
