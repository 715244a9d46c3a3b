/*
 * Gives the codes and values of a computed case the text and units that output tables use. The
 * functions are independent and keep no state. The names are string literals, so the returned
 * views stay valid for the whole run.
 */
#include "output/case_names.h"

#include <type_traits>
#include <variant>

namespace talmero {

std::string_view GeometryName(const CaseGeometry& geometry) {
  return std::visit(
      [](const auto& g) -> std::string_view {
        using G = std::decay_t<decltype(g)>;
        // The branch is picked at compile time from the type the variant holds; the last one takes
        // every type that is neither silo nor wall.
        if constexpr (std::is_same_v<G, SiloGeometry>) {
          return "silo";
        } else if constexpr (std::is_same_v<G, WallGeometry>) {
          return "wall";
        } else {
          return "building";
        }
      },
      geometry);
}

std::string_view ShieldName(ShieldMaterial shieldMaterial) {
  switch (shieldMaterial) {
  case ShieldMaterial::kNone:
    return "none";
  case ShieldMaterial::kWater:
    return "water";
  case ShieldMaterial::kConcrete:
    return "concrete";
  case ShieldMaterial::kIron:
    return "iron";
  // Lead leaves the switch for the final return, which gives the function a result on every path.
  case ShieldMaterial::kLead:
    break;
  }
  return "lead";
}

std::string_view RowWarningName(RowWarning warning) {
  switch (warning) {
  case RowWarning::kDetectorInsideSilo:
    return "detector_inside_silo";
  case RowWarning::kDetectorOnSourceSide:
    return "detector_on_source_side";
  case RowWarning::kDetectorInsideBuilding:
    return "detector_inside_building";
  case RowWarning::kDetectorSeesSource:
    return "detector_sees_source";
  case RowWarning::kBeyondResponseRange:
    return "beyond_response_range";
  case RowWarning::kDirectionNotConverged:
    return "direction_not_converged";
  }
  // Reached only by a value that has no case above.
  return "";
}

std::string TrimmedTitle(const std::string& title) {
  // Only blanks at the end go; leading ones stay. A title of blanks alone becomes empty, which the
  // dose plot replaces with the case number.
  const std::size_t end = title.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : title.substr(0, end + 1);
}

double DoseRatePerHour(double dosePerPhoton, DoseQuantity quantity, double photonsPerHour) {
  // The middle factor brings the table value to SI before scaling by the source: as 1 rad is 0.01
  // Gy, 2e-15 rad per photon at 1e15 photons per hour is 0.02 Gy/h.
  return dosePerPhoton * SiPerTableUnit(quantity) * photonsPerHour;
}

std::vector<std::pair<std::string_view, double>> GeometryFields(const CaseGeometry& geometry) {
  // Symbols are literals and values are copies, so the list does not depend on the geometry's
  // lifetime. Its length varies with the kind: 4 pairs for a silo, 5 for a wall, 8 for a building.
  return std::visit(
      [](const auto& v) -> std::vector<std::pair<std::string_view, double>> {
        using G = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<G, SiloGeometry>) {
          return {{"Hs", v.Hs}, {"Hd", v.Hd}, {"R", v.R}, {"Xd", v.Xd}};
        } else if constexpr (std::is_same_v<G, WallGeometry>) {
          return {{"Hs", v.Hs}, {"Hd", v.Hd}, {"R", v.R}, {"Zd", v.Zd}, {"Xd", v.Xd}};
        } else {
          return {{"Hs", v.Hs}, {"Hd", v.Hd}, {"X1", v.X1}, {"X2", v.X2},
                  {"Y1", v.Y1}, {"Y2", v.Y2}, {"Yd", v.Yd}, {"Xd", v.Xd}};
        }
      },
      geometry);
}

}  // namespace talmero
