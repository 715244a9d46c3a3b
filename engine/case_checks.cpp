// Limits of the case values and the shielded-source energy check. The limits
// are those of the built-in data (the 99 groups of the spectrum arrays, the
// four Gauss-Legendre rules, the four shield materials, the energy range of
// the line-beam coefficients and the 10 MeV end of the shield data) and those
// that keep every printed value finite.
#include "engine/case_checks.h"

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/shield_material.h"
#include "geometry/silo/silo_collimation.h"

namespace talmero {

std::string RefusalMessage(const ValueLimit& limit) {
  return std::string(limit.name) + " must be " + std::string(limit.allowed) + ".";
}

// The value comes as text so that a caller can add its place in the spectrum: 150 with " of group
// 3" gives "Emid 150 of group 3 is refused; it must be from .02 to 100 MeV".
std::string RefusalReason(const ValueLimit& limit, std::string_view value) {
  return std::string(limit.name) + " " + std::string(value) + " is refused; it must be " +
         std::string(limit.allowed);
}

std::string ShownValue(std::int32_t value) {
  return std::to_string(value);
}

std::string ShownValue(double value) {
  char text[32];
  // The longest %.6g text, a signed six-figure number with a three-digit exponent, fits well
  // within 32 characters; 0.0123456789 shows as 0.0123457.
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

bool GeometryTypeAllowed(std::int32_t geometry) {
  return geometry >= 1 && geometry <= 3;
}

bool GroupCountAllowed(std::int32_t groupCount) {
  return groupCount >= 0 && groupCount <= 99;
}

bool GaussOrderAllowed(std::int32_t gaussOrder) {
  // StepOfOrder in the dose computation takes an order other than 4, 8 or 16 for 32, so an order
  // let through here would be computed with another rule.
  return gaussOrder == 4 || gaussOrder == 8 || gaussOrder == 16 || gaussOrder == 32;
}

bool ShieldCodeAllowed(std::int32_t shieldCode) {
  // ShieldMaterialOfCode casts without a check, so a ShieldMaterial can hold a code outside its
  // enumerators.
  return IsShieldMaterialCode(shieldCode);
}

// subtle: a NaN compares false here and below, so it is refused too.
bool ShieldThicknessAllowed(double shieldThickness) {
  return shieldThickness >= 0.0 && shieldThickness <= 1e5;
}

bool AirDensityAllowed(double airDensity) {
  return airDensity >= 1e-7 && airDensity <= 0.01;
}

bool DistanceCountAllowed(std::int32_t intermediateDistances) {
  // The final distance is not counted: a table of 10001 rows passes as 10000, and one of 0 rows
  // arrives as -1 and is refused, which keeps the row spacing Xd / rowCount from dividing by zero.
  return intermediateDistances >= 0 && intermediateDistances <= 10000;
}

bool EmidAllowed(double emid) {
  return emid >= 0.02 && emid <= 100.0;
}

bool FrequencyAllowed(double frequency) {
  return frequency >= 0.0 && frequency <= 1e20;
}

// Reads the spectrum arrays up to groupCount without checking it, so the count must have passed
// GroupCountAllowed first.
std::optional<std::int32_t> ShieldedGroupAboveTenMeV(const Spectrum& spectrum,
                                                     ShieldMaterial material) {
  if (!IsShielded(material)) {
    return std::nullopt;
  }
  // Every group is compared: an earlier group above 10 MeV would otherwise
  // escape the slab attenuation or read past the end of the lead table.
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    if (spectrum.emid[k] > 10.0) {
      // Groups of 2, 12 and 15 MeV return 2, found at k = 1.
      return k + 1;
    }
  }
  return std::nullopt;
}

// subtle: a NaN compares false, so it is refused too.
bool GeometryLengthAllowed(double length) {
  const double magnitude = std::fabs(length);
  // Only the magnitude is limited: -5 and 0 pass, 0.0005 does not. Which lengths must be positive
  // is left to GeometryAllowed.
  return length == 0.0 ||
         (magnitude >= kShortestGeometryLength && magnitude <= kLargestGeometryLength);
}

// These texts state the conditions that GeometryAllowed tests; a change to one needs the same
// change in the other.
GeometryLimit GeometryLimitOf(GeometryKind kind) {
  switch (kind) {
  case GeometryKind::kSilo:
    return {"silo geometry", "Hs > 0, R > 0 and Xd > R"};
  case GeometryKind::kWall:
    return {"wall geometry", "Hs > 0, R > 0 and Xd > R"};
  case GeometryKind::kBuilding:
    break;
  }
  return {"building geometry", "Hs > 0, Xd > 0, X1, X2 > 0, Y1, Y2 > 0 and -Y2 < Yd < Y1"};
}

bool GeometryAllowed(const CaseGeometry& geometry) {
  return std::visit(
      [](const auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, BuildingGeometry>) {
          // With Y1 = 10 and Y2 = 5, Yd may lie between -5 and 10, both ends excluded.
          return g.Hs > 0 && g.Xd > 0 && g.X1 > 0 && g.X2 > 0 && g.Y1 > 0 && g.Y2 > 0 &&
                 g.Yd > -g.Y2 && g.Yd < g.Y1;
        } else {
          // Silo and wall share this test. R > 0 and Xd > R make Xd positive too, so the rows'
          // divisions by their distance X have a nonzero divisor.
          return g.Hs > 0 && g.R > 0 && g.Xd > g.R;
        }
      },
      geometry);
}

bool SiloSolidAngleAllowed(const SiloGeometry& geometry) {
  // ComputeCase divides by this solid angle for the silo's exposure per steradian, so 0 must not
  // get through.
  return SiloCollimation(geometry.Hs, geometry.R) > 0.0;
}

namespace {

// The lengths of a geometry with their symbols, in the order of its questions.
struct NamedLength {
  std::string_view symbol;
  double value;
};

std::vector<NamedLength> NamedLengths(const CaseGeometry& geometry) {
  return std::visit(
      [](const auto& g) -> std::vector<NamedLength> {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, SiloGeometry>) {
          return {{"Hs", g.Hs}, {"Hd", g.Hd}, {"R", g.R}, {"Xd", g.Xd}};
        } else if constexpr (std::is_same_v<G, WallGeometry>) {
          return {{"Hs", g.Hs}, {"Hd", g.Hd}, {"R", g.R}, {"Zd", g.Zd}, {"Xd", g.Xd}};
        } else {
          return {{"Hs", g.Hs}, {"Hd", g.Hd}, {"X1", g.X1}, {"X2", g.X2},
                  {"Y1", g.Y1}, {"Y2", g.Y2}, {"Yd", g.Yd}, {"Xd", g.Xd}};
        }
      },
      geometry);
}

// The checks follow the alternative held in geometry, while kind only picks the wording, so the
// two must agree. Single lengths come first, then their relations: a silo with Hs = 10, R = 5 and
// Xd = 4 passes the first loop and is refused for Xd > R with all its lengths listed.
std::optional<std::string> GeometryRefusal(const CaseGeometry& geometry, GeometryKind kind) {
  const std::vector<NamedLength> lengths = NamedLengths(geometry);
  for (const NamedLength& length : lengths) {
    if (!GeometryLengthAllowed(length.value)) {
      return std::string(length.symbol) + " " + ShownValue(length.value) +
             " is refused; it must be " + std::string(kGeometryLengthAllowed);
    }
  }
  if (!GeometryAllowed(geometry)) {
    std::string values;
    for (const NamedLength& length : lengths) {
      values +=
          (values.empty() ? "" : " ") + std::string(length.symbol) + "=" + ShownValue(length.value);
    }
    const GeometryLimit limit = GeometryLimitOf(kind);
    return std::string(limit.geometryName) + " " + values + " is refused; it must have " +
           std::string(limit.requirements);
  }
  // get_if gives null for a wall or building, which skips the test; a silo arrives here with Hs
  // and R already known to be positive.
  if (const auto* silo = std::get_if<SiloGeometry>(&geometry);
      silo && !SiloSolidAngleAllowed(*silo)) {
    return RefusalReason(kSiloSolidAngleLimit, ShownValue(silo->R));
  }
  return std::nullopt;
}

}  // namespace

// The first refusal ends the checks, and their order matters: later ones use values that earlier
// ones have bounded.
std::optional<std::string> CaseRefusal(const SkyshineCase& skyshineCase,
                                       const RunSettings& settings) {
  const SkyshineCase& c = skyshineCase;
  if (!AirDensityAllowed(c.airDensity)) {
    return RefusalReason(kAirDensityLimit, ShownValue(c.airDensity));
  }
  if (!DistanceCountAllowed(c.receptors.rowCount - 1)) {
    return RefusalReason(kDistanceCountLimit, ShownValue(c.receptors.rowCount - 1));
  }
  if (!ShieldCodeAllowed(CodeOf(c.shield.material))) {
    return RefusalReason(kShieldCodeLimit, ShownValue(CodeOf(c.shield.material)));
  }
  // Tested without a shield as well, so a negative thickness is refused even for material 0.
  if (!ShieldThicknessAllowed(c.shield.thickness)) {
    return RefusalReason(kShieldThicknessLimit, ShownValue(c.shield.thickness));
  }
  if (!GaussOrderAllowed(c.gaussOrder)) {
    return RefusalReason(kGaussOrderLimit, ShownValue(c.gaussOrder));
  }
  const Spectrum& spectrum = c.source.spectrum;
  // Must precede the loops below, which index the 99-group arrays up to this count. A count of 0
  // passes and skips them.
  if (!GroupCountAllowed(spectrum.groupCount)) {
    return RefusalReason(kGroupCountLimit, ShownValue(spectrum.groupCount));
  }
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    const std::string group = " of group " + std::to_string(k + 1);
    if (!EmidAllowed(spectrum.emid[k])) {
      return RefusalReason(kEmidLimit, ShownValue(spectrum.emid[k]) + group);
    }
    if (!FrequencyAllowed(spectrum.frequency[k])) {
      return RefusalReason(kFrequencyLimit, ShownValue(spectrum.frequency[k]) + group);
    }
  }
  if (const std::optional<std::int32_t> group =
          ShieldedGroupAboveTenMeV(spectrum, c.shield.material)) {
    // The group number is 1-based, hence the step back for the array index.
    return "Emid " + ShownValue(spectrum.emid[*group - 1]) + " of group " + std::to_string(*group) +
           " is refused with a shield; it must be at most 10 MeV";
  }
  if (std::optional<std::string> geometry =
          GeometryRefusal(ClassicGeometry(c), KindOf(c.structure))) {
    return geometry;
  }
  // The silo's row placement does not read the offset, so a nonzero one would otherwise be ignored
  // without notice.
  if (std::holds_alternative<SiloStructure>(c.structure) && c.receptors.offset != 0.0) {
    return "Detector offset " + ShownValue(c.receptors.offset) +
           " is refused for the silo; it must be 0";
  }
  // Must come before the quantity test, which dereferences the response, as ComputeCase does right
  // after validation.
  if (!c.response) {
    return std::string("The case has no line-beam response model");
  }
  // ComputeCase decides from settings.quantity whether to convert doses to roentgens, so a model
  // of another quantity would get the wrong treatment.
  if (c.response->Quantity() != settings.quantity) {
    return "Response model of " + std::string(QuantityName(c.response->Quantity())) +
           " is refused for a run of " + std::string(QuantityName(settings.quantity)) +
           "; it must be of the run's quantity";
  }
  return std::nullopt;
}

// ComputeCase calls this before anything else, so a refused case throws before a row is computed.
void ValidateCase(const SkyshineCase& skyshineCase, const RunSettings& settings) {
  if (std::optional<std::string> reason = CaseRefusal(skyshineCase, settings)) {
    throw CaseRefused(*reason);
  }
}

}  // namespace talmero
