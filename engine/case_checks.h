// The values of a case that the dose computation can use, shared by the
// engine (which refuses a case with them), the keyboard dialogue (which names
// what is allowed and asks again) and the problem data file (which ends the
// run on bad data). Every bound is chosen so
// that no accepted case can print a dose, distance or solid angle that is not
// finite.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/case_result.h"
#include "core/energy_groups.h"
#include "core/geometry_kind.h"
#include "core/run_settings.h"
#include "core/shield_material.h"
#include "engine/skyshine_case.h"

namespace talmero {

// A value's name and what is allowed for it, as the refusals say them.
struct ValueLimit {
  std::string_view name;     // "Number of energy groups"
  std::string_view allowed;  // "from 0 to 99"
};

// The keyboard's one-line refusal: "<name> must be <allowed>."
[[nodiscard]] std::string RefusalMessage(const ValueLimit& limit);

// The data file's account of a refused value: "<name> <value> is refused; it
// must be <allowed>".
[[nodiscard]] std::string RefusalReason(const ValueLimit& limit, std::string_view value);

// A value as the refusals show it: integers whole, reals to six figures.
[[nodiscard]] std::string ShownValue(std::int32_t value);
[[nodiscard]] std::string ShownValue(double value);

// 1 silo, 2 wall, 3 building.
inline constexpr ValueLimit kGeometryTypeLimit{"Geometry type", "1, 2 or 3"};
[[nodiscard]] bool GeometryTypeAllowed(std::int32_t geometry);

// The spectrum arrays hold 99 groups as the question offers (<100); 0 is a
// case without groups.
inline constexpr ValueLimit kGroupCountLimit{"Number of energy groups", "from 0 to 99"};
[[nodiscard]] bool GroupCountAllowed(std::int32_t groupCount);

// The orders whose Gauss-Legendre rules are built in.
inline constexpr ValueLimit kGaussOrderLimit{"Gauss quadrature order", "4, 8, 16 or 32"};
[[nodiscard]] bool GaussOrderAllowed(std::int32_t gaussOrder);

// 0 no shield, 1 water, 2 concrete, 3 iron, 4 lead.
inline constexpr ValueLimit kShieldCodeLimit{"Shield material", "0, 1, 2, 3 or 4"};
[[nodiscard]] bool ShieldCodeAllowed(std::int32_t shieldCode);

// A negative mass thickness would multiply the dose instead of attenuating it.
inline constexpr ValueLimit kShieldThicknessLimit{"Shield mass thickness", "from 0 to 1e5 g/cm^2"};
[[nodiscard]] bool ShieldThicknessAllowed(double shieldThickness);

// Air from a near vacuum to ten times sea level: wide enough for any use and
// narrow enough to catch a density typed in kg/m^3 (1.2).
inline constexpr ValueLimit kAirDensityLimit{"Air density", "from 1e-7 to 0.01 g/cm^3"};
[[nodiscard]] bool AirDensityAllowed(double airDensity);

// A table of up to 10 001 rows.
inline constexpr ValueLimit kDistanceCountLimit{"Number of intermediate distances",
                                                "from 0 to 10000"};
[[nodiscard]] bool DistanceCountAllowed(std::int32_t intermediateDistances);

// The energy range of the line-beam response coefficients, .02 to 100 MeV.
inline constexpr ValueLimit kEmidLimit{"Emid", "from .02 to 100 MeV"};
[[nodiscard]] bool EmidAllowed(double emid);

// A group's weight in the spectrum: never negative, and bounded so that the
// weighted doses stay finite.
inline constexpr ValueLimit kFrequencyLimit{"Frequency", "from 0 to 1e20"};
[[nodiscard]] bool FrequencyAllowed(double frequency);

// The slab buildup and attenuation data end at 10 MeV: with a shield every
// group must lie at or below it (exactly 10 MeV passes). Returns the first
// group (1-based) above 10 MeV of a spectrum behind the shield material, if
// any (none without a shield).
[[nodiscard]] std::optional<std::int32_t> ShieldedGroupAboveTenMeV(const Spectrum& spectrum,
                                                                   ShieldMaterial material);

// The message of that check, at the keyboard and in the problem data file.
inline constexpr std::string_view kShieldedEnergyMessage =
    "Energy must be <= 10 MeV for a shielded source.";
inline constexpr std::string_view kShieldedEnergyStop =
    "Energy must be <= 10 MeV for a shielded source.   Program stopped";

// Every length of a geometry, in metres, is 0 or from 1 mm to 100 km in
// magnitude: no distance, slant path or solid angle of a case then leaves the
// range of a double, and the response's power of the scaled distance stays
// finite at the shortest distance of a table (Xd over 10 001 rows).
inline constexpr double kShortestGeometryLength = 1e-3;
inline constexpr double kLargestGeometryLength = 1e5;
inline constexpr std::string_view kGeometryLengthAllowed =
    "0 or from 1e-3 to 1e5 m (1 mm to 100 km) in magnitude";
[[nodiscard]] bool GeometryLengthAllowed(double length);

// What a geometry of each kind requires, as the data file's refusal names it:
// "silo geometry" and "Hs > 0, R > 0 and Xd > R".
struct GeometryLimit {
  std::string_view geometryName;
  std::string_view requirements;
};
[[nodiscard]] GeometryLimit GeometryLimitOf(GeometryKind kind);
[[nodiscard]] bool GeometryAllowed(const CaseGeometry& geometry);

// The silo's open top must leave a solid angle: a radius too small against Hs
// rounds it to 0.
inline constexpr ValueLimit kSiloSolidAngleLimit{"Silo radius R",
                                                 "large enough against Hs to leave a solid angle"};
[[nodiscard]] bool SiloSolidAngleAllowed(const SiloGeometry& geometry);

// The rows of a table: the intermediate distances and the final distance Xd.
[[nodiscard]] constexpr std::int32_t TableRowCount(std::int32_t intermediateDistances) {
  return intermediateDistances + 1;
}

// A case the engine cannot compute, with the program's account of the first
// refused value (the data file's wording, e.g. "Air density 1.2 is refused;
// it must be from 1e-7 to 0.01 g/cm^3"). A std::invalid_argument, so that a
// binding raises its usual value error with that message.
class CaseRefused : public std::invalid_argument {
public:
  explicit CaseRefused(const std::string& reason) : std::invalid_argument(reason) {}
};

// The account of the first value of the case that the engine refuses, in the
// order the problem data file checks them (case record, groups, shielded
// energies, geometry lengths, geometry requirements, the silo's solid angle),
// then the response model (missing, or of another quantity than the run's);
// nothing when every value is allowed.
[[nodiscard]] std::optional<std::string> CaseRefusal(const SkyshineCase& skyshineCase,
                                                     const RunSettings& settings);

// Throws CaseRefused with CaseRefusal's account, if there is one.
void ValidateCase(const SkyshineCase& skyshineCase, const RunSettings& settings);

}  // namespace talmero
