// The names under which the machine-readable tables give the domain codes of
// a computed case: geometry kinds, shield materials and row warnings. They
// are identifiers (lower case, underscores), stable for scripts to match.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/case_result.h"

namespace talmero {

// "silo", "wall" or "building".
[[nodiscard]] std::string_view GeometryName(const CaseGeometry& geometry);

// The geometry values by their question symbols, in the order the tables
// give them (Hs, Hd, the structure's own values, Xd).
[[nodiscard]] std::vector<std::pair<std::string_view, double>>
GeometryFields(const CaseGeometry& geometry);

// "none", "water", "concrete", "iron" or "lead".
[[nodiscard]] std::string_view ShieldName(ShieldMaterial shieldMaterial);

// "detector_inside_silo", "detector_on_source_side", "detector_inside_building"
// or "detector_sees_source".
[[nodiscard]] std::string_view RowWarningName(RowWarning warning);

// The dose rate per hour (Gy/h for air dose, Sv/h otherwise) of a dose-table
// value per source photon (rad, or Sv), for a source of `photonsPerHour`.
[[nodiscard]] double DoseRatePerHour(double dosePerPhoton, DoseQuantity quantity,
                                     double photonsPerHour);

// The case title without the blanks that pad it to its field width.
[[nodiscard]] std::string TrimmedTitle(const std::string& title);

}  // namespace talmero
