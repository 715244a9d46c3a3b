// The units a dose rate can be given in, and which dose quantity each one
// fits: gray and roentgen for the air dose (absorbed dose in air, exposure),
// sievert and rem for the radiation-protection quantities. A rate per hour in
// the unit's base (Gy/h, R/h or Sv/h) times the unit's factor is the rate in
// that unit.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/dose_quantity.h"

namespace talmero {

enum class DoseRateUnit {
  kSievertPerHour,
  kMicrosievertPerHour,
  kMillisievertPerHour,
  kMillisievertPerYear,
  kMilliremPerHour,
  kGrayPerHour,
  kRoentgenPerHour,
};

// What a unit measures: the dose-table value of the quantities in Sv, the
// absorbed dose in air (rad, as Gy) or the exposure beside it (R).
enum class DoseRateBase { kSievert, kGray, kRoentgen };

// The hours of the year of a rate per year: 365 days of continuous presence.
inline constexpr double kHoursPerYear = 8760.0;

struct DoseRateUnitRow {
  DoseRateUnit unit;
  std::string_view name;       // the command-line word and the printed unit
  std::string_view columnTag;  // the unit in a table column name
  DoseRateBase base;
  double perBasePerHour;  // the unit's value of 1 Gy/h, 1 R/h or 1 Sv/h
};

// Multiples from NIST Special Publication 811 (2008 edition), Guide for the
// Use of the International System of Units, appendix B.8: 1 rem = 0.01 Sv
// (so 1 Sv = 1e5 mrem); SI prefixes micro 1e-6 and milli 1e-3.
inline constexpr std::array<DoseRateUnitRow, 7> kDoseRateUnits = {{
    {DoseRateUnit::kSievertPerHour, "Sv/h", "Sv_per_h", DoseRateBase::kSievert, 1.0},
    {DoseRateUnit::kMicrosievertPerHour, "uSv/h", "uSv_per_h", DoseRateBase::kSievert, 1.0e6},
    {DoseRateUnit::kMillisievertPerHour, "mSv/h", "mSv_per_h", DoseRateBase::kSievert, 1.0e3},
    {DoseRateUnit::kMillisievertPerYear, "mSv/y", "mSv_per_y", DoseRateBase::kSievert,
     1.0e3 * kHoursPerYear},
    {DoseRateUnit::kMilliremPerHour, "mrem/h", "mrem_per_h", DoseRateBase::kSievert, 1.0e5},
    {DoseRateUnit::kGrayPerHour, "Gy/h", "Gy_per_h", DoseRateBase::kGray, 1.0},
    {DoseRateUnit::kRoentgenPerHour, "R/h", "R_per_h", DoseRateBase::kRoentgen, 1.0},
}};

[[nodiscard]] constexpr const DoseRateUnitRow& RowOf(DoseRateUnit unit) {
  for (const DoseRateUnitRow& row : kDoseRateUnits) {
    if (row.unit == unit) {
      return row;
    }
  }
  return kDoseRateUnits.front();
}

[[nodiscard]] constexpr std::string_view DoseRateUnitName(DoseRateUnit unit) {
  return RowOf(unit).name;
}

// The unit named `name` ("uSv/h", ...), or nothing.
[[nodiscard]] constexpr std::optional<DoseRateUnit> DoseRateUnitOfName(std::string_view name) {
  for (const DoseRateUnitRow& row : kDoseRateUnits) {
    if (row.name == name) {
      return row.unit;
    }
  }
  return std::nullopt;
}

// The unit of a quantity's rates when none is asked for: Gy/h for the air
// dose, Sv/h for the others.
[[nodiscard]] constexpr DoseRateUnit DefaultDoseRateUnit(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose ? DoseRateUnit::kGrayPerHour
                                            : DoseRateUnit::kSievertPerHour;
}

// Gray and roentgen measure the air dose and its exposure; sievert and rem
// the radiation-protection quantities. Converting between the two families
// would take an energy-dependent conversion coefficient, so no unit fits both.
[[nodiscard]] constexpr bool UnitFitsQuantity(DoseRateUnit unit, DoseQuantity quantity) {
  const bool sievert = RowOf(unit).base == DoseRateBase::kSievert;
  return sievert == (quantity != DoseQuantity::kAirDose);
}

}  // namespace talmero
