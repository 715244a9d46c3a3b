// Values with their units, as a case file writes them ("30 cm", "1e13 Bq",
// "69 g/cm^2"): the table of the units the program takes, each with its
// factor to the unit the program computes in, and the parse of one value.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace talmero {

// What a value measures, each with the unit the program computes in.
enum class Dimension {
  kLength,         // m
  kMassThickness,  // g/cm^2
  kDensity,        // g/cm^3
  kActivity,       // Bq
  kEnergy,         // MeV
  kEmissionRate,   // photons per second
  kTemperature,    // K
  kPressure,       // Pa
};

// A unit: value in the computing unit = (value + offset) x multiply / divide.
// Factors are written as exact ratios where the definition is one (the inch
// is 254/10000 m), so that a value in metres or in whole sub-units converts
// with a single rounding.
struct Unit {
  std::string_view name;
  Dimension dimension;
  double multiply;
  double divide;
  double offset;
};

// Factors: SI prefixes; foot, inch, curie, standard atmosphere, millimetre of
// mercury (101325/760 Pa) and degree Celsius as defined in NIST SP 811 (2008),
// Appendix B.
// clang-format off
inline constexpr std::array<Unit, 36> kUnits = {{
    // name   dimension                   multiply  divide offset
    {"m",      Dimension::kLength,         1,        1,     0},
    {"cm",     Dimension::kLength,         1,        100,   0},
    {"mm",     Dimension::kLength,         1,        1000,  0},
    {"km",     Dimension::kLength,         1000,     1,     0},
    {"ft",     Dimension::kLength,         3048,     10000, 0},
    {"in",     Dimension::kLength,         254,      10000, 0},
    {"g/cm^2", Dimension::kMassThickness,  1,        1,     0},
    {"kg/m^2", Dimension::kMassThickness,  1,        10,    0},
    {"g/cm^3", Dimension::kDensity,        1,        1,     0},
    {"kg/m^3", Dimension::kDensity,        1,        1000,  0},
    {"Bq",     Dimension::kActivity,       1,        1,     0},
    {"kBq",    Dimension::kActivity,       1e3,      1,     0},
    {"MBq",    Dimension::kActivity,       1e6,      1,     0},
    {"GBq",    Dimension::kActivity,       1e9,      1,     0},
    {"TBq",    Dimension::kActivity,       1e12,     1,     0},
    {"PBq",    Dimension::kActivity,       1e15,     1,     0},
    {"Ci",     Dimension::kActivity,       3.7e10,   1,     0},
    {"mCi",    Dimension::kActivity,       3.7e7,    1,     0},
    {"uCi",    Dimension::kActivity,       3.7e4,    1,     0},
    {"kCi",    Dimension::kActivity,       3.7e13,   1,     0},
    {"MeV",    Dimension::kEnergy,         1,        1,     0},
    {"keV",    Dimension::kEnergy,         1,        1000,  0},
    {"/s",     Dimension::kEmissionRate,   1,        1,     0},
    {"1/s",    Dimension::kEmissionRate,   1,        1,     0},
    {"/h",     Dimension::kEmissionRate,   1,        3600,  0},
    {"1/h",    Dimension::kEmissionRate,   1,        3600,  0},
    {"K",      Dimension::kTemperature,    1,        1,     0},
    {"C",      Dimension::kTemperature,    1,        1,     273.15},
    {"degC",   Dimension::kTemperature,    1,        1,     273.15},
    {"Pa",     Dimension::kPressure,       1,        1,     0},
    {"hPa",    Dimension::kPressure,       100,      1,     0},
    {"kPa",    Dimension::kPressure,       1000,     1,     0},
    {"bar",    Dimension::kPressure,       1e5,      1,     0},
    {"mbar",   Dimension::kPressure,       100,      1,     0},
    {"atm",    Dimension::kPressure,       101325,   1,     0},
    {"mmHg",   Dimension::kPressure,       101325,   760,   0},
}};
// clang-format on

// A value converted to the computing unit of its dimension, with the unit it
// was written in.
struct Measure {
  double value = 0;
  Dimension dimension = Dimension::kLength;
  std::string_view unit;
};

// The parse of one value: the measure, or a one-sentence reason (without a
// full stop) why it is refused.
struct MeasureParse {
  std::optional<Measure> measure;
  std::string error;
};

// Parses "<number> <unit>" (blanks between them optional) where the unit is
// of one of the accepted dimensions. A number without a unit, an unknown unit
// or one of another dimension, and text that is no number are refused.
[[nodiscard]] MeasureParse ParseMeasure(std::string_view text, std::span<const Dimension> accepted);

// The names of the units of the given dimensions, as "m, cm, mm, km, ft, in".
[[nodiscard]] std::string UnitNames(std::span<const Dimension> dimensions);

// The unit of a dimension the program computes in ("m", "Bq", ...).
[[nodiscard]] std::string_view ComputingUnit(Dimension dimension);

}  // namespace talmero
