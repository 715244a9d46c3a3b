// The parse of a value with its unit against the unit table.
#include "text/units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace talmero {
namespace {

// Turns text such as "30 cm" into a number in the computing unit of its dimension, or into a
// sentence saying why it is refused. ParseMeasure does the work: it trims the text, reads the
// number, looks up the rest in the unit table and converts. Its refusals name the units that would
// fit, through UnitNames. The functions share only the constant table kUnits, so no call depends
// on an earlier one.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool Accepts(std::span<const Dimension> accepted, Dimension dimension) {
  return std::find(accepted.begin(), accepted.end(), dimension) != accepted.end();
}

const Unit* UnitNamed(std::string_view name) {
  for (const Unit& unit : kUnits) {
    if (unit.name == name) {
      return &unit;
    }
  }
  return nullptr;
}

}  // namespace

std::string UnitNames(std::span<const Dimension> dimensions) {
  std::string names;
  for (const Unit& unit : kUnits) {
    if (Accepts(dimensions, unit.dimension)) {
      names += names.empty() ? "" : ", ";
      names += unit.name;
    }
  }
  return names;
}

std::string_view ComputingUnit(Dimension dimension) {
  for (const Unit& unit : kUnits) {
    if (unit.dimension == dimension) {
      return unit.name;  // the first unit of each dimension is its computing unit
    }
  }
  return "";
}

MeasureParse ParseMeasure(std::string_view text, std::span<const Dimension> accepted) {
  const std::string_view trimmed = Trimmed(text);
  const std::string quoted = "\"" + std::string(trimmed) + "\"";
  double number = 0;
  const char* begin = trimmed.data();
  const char* end = trimmed.data() + trimmed.size();
  // from_chars takes no leading plus sign.
  const char* start = (begin != end && *begin == '+') ? begin + 1 : begin;
  const auto [rest, status] = std::from_chars(start, end, number);
  // from_chars also reads "inf" and "nan", so isfinite turns those away; a number too large for a
  // double, such as 1e999, comes back with an error status.
  if (status != std::errc() || rest == start || !std::isfinite(number)) {
    return {std::nullopt, "the value " + quoted + " does not start with a number"};
  }
  // Whatever follows the number is the unit, so "30cm" and "30 cm" parse alike, while "30 cm x"
  // looks for a unit named "cm x" and is refused.
  const std::string_view unitName = Trimmed(std::string_view(rest, end - rest));
  if (unitName.empty()) {
    return {std::nullopt,
            "the value " + quoted + " has no unit; give it in one of " + UnitNames(accepted)};
  }
  const Unit* unit = UnitNamed(unitName);
  if (unit == nullptr || !Accepts(accepted, unit->dimension)) {
    return {std::nullopt, "the unit \"" + std::string(unitName) + "\" of " + quoted +
                              (unit == nullptr ? " is unknown" : " does not fit here") +
                              "; give one of " + UnitNames(accepted)};
  }
  // The offset goes in before the factors: 25 C gives 25 + 273.15 = 298.15 K, and 12 in gives 12 x
  // 254 / 10000 = 0.3048 m.
  double value = number + unit->offset;
  if (unit->multiply != 1) {
    value *= unit->multiply;
  }
  if (unit->divide != 1) {
    value /= unit->divide;
  }
  return {Measure{value, unit->dimension, unit->name}, ""};
}

}  // namespace talmero
