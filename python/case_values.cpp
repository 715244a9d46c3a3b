/*
 * Turns a case given as plain numbers and codes into the classic case and geometry records. The
 * checks run first and the records are filled afterwards, because converting the codes and
 * indexing the vectors rely on what the checks established. A value outside its limit throws
 * CaseRefused with the limit's account of it, while lists of the wrong length throw
 * std::invalid_argument.
 */
#include "python/case_values.h"

#include <optional>

#include "engine/case_checks.h"

namespace talmero {
namespace {

[[noreturn]] void Refuse(const ValueLimit& limit, const std::string& value) {
  throw CaseRefused(RefusalReason(limit, value));
}

void CheckCaseRecord(const CaseValues& v) {
  if (!GeometryTypeAllowed(v.geometryCode)) {
    Refuse(kGeometryTypeLimit, ShownValue(v.geometryCode));
  }
  if (!AirDensityAllowed(v.airDensity)) {
    Refuse(kAirDensityLimit, ShownValue(v.airDensity));
  }
  if (!DistanceCountAllowed(v.intermediateDistances)) {
    Refuse(kDistanceCountLimit, ShownValue(v.intermediateDistances));
  }
  if (!ShieldCodeAllowed(v.shieldCode)) {
    Refuse(kShieldCodeLimit, ShownValue(v.shieldCode));
  }
  // Without a shield the given thickness is disregarded: code 0 with a thickness of -5 is tested
  // as 0 and is not refused for it.
  const double thickness = v.shieldCode == CodeOf(ShieldMaterial::kNone) ? 0.0 : v.shieldThickness;
  if (!ShieldThicknessAllowed(thickness)) {
    Refuse(kShieldThicknessLimit, ShownValue(thickness));
  }
  if (!GaussOrderAllowed(v.gaussOrder)) {
    Refuse(kGaussOrderLimit, ShownValue(v.gaussOrder));
  }
  // ClassicCaseOf writes the groups by index without growing the spectrum, so its copy loop relies
  // on this limit.
  const auto groupCount = static_cast<std::int32_t>(v.emid.size());
  if (!GroupCountAllowed(groupCount)) {
    Refuse(kGroupCountLimit, ShownValue(groupCount));
  }
}

// Indexes g unchecked, so the caller must first have compared its length with GeometryValueCount
// for the same code.
CaseGeometry GeometryOf(std::int32_t geometryCode, const std::vector<double>& g) {
  switch (GeometryKindOfCode(geometryCode)) {
  case GeometryKind::kSilo:
    return SiloGeometry{g[0], g[1], g[2], g[3]};
  case GeometryKind::kWall:
    return WallGeometry{g[0], g[1], g[2], g[3], g[4]};
  case GeometryKind::kBuilding:
    break;
  }
  return BuildingGeometry{g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]};
}

}  // namespace

std::size_t GeometryValueCount(std::int32_t geometryCode) {
  // Tested before the conversion, so that an unknown code gives 0 instead of falling through to
  // the building's 8.
  if (!GeometryTypeAllowed(geometryCode)) {
    return 0;
  }
  switch (GeometryKindOfCode(geometryCode)) {
  case GeometryKind::kSilo:
    return 4;
  case GeometryKind::kWall:
    return 5;
  case GeometryKind::kBuilding:
    break;
  }
  return 8;
}

ClassicCase ClassicCaseOf(const CaseValues& values) {
  // The copy loop below runs over emid's length and reads frequency at the same index.
  if (values.emid.size() != values.frequency.size()) {
    throw std::invalid_argument("every energy group needs its Emid and its frequency");
  }
  // Must precede the geometry's length check: an unknown code has a count of 0 and would otherwise
  // be reported as a wrong number of values.
  CheckCaseRecord(values);
  if (values.geometry.size() != GeometryValueCount(values.geometryCode)) {
    throw std::invalid_argument("the geometry needs " +
                                std::to_string(GeometryValueCount(values.geometryCode)) +
                                " values, not " + std::to_string(values.geometry.size()));
  }
  ClassicCase c;
  CaseData& d = c.caseData;
  // The title field of the classic record: 80 characters, blank padded.
  d.title = values.title;
  if (d.title.size() < 80) {
    d.title.resize(80, ' ');
  }
  d.geometry = GeometryKindOfCode(values.geometryCode);
  d.airDensity = values.airDensity;
  d.intermediateDistances = values.intermediateDistances;
  d.shieldMaterial = ShieldMaterialOfCode(values.shieldCode);
  // Zeroed here as well, since CheckCaseRecord tested a local copy and left the given thickness
  // unchanged.
  d.shieldThickness = IsShielded(d.shieldMaterial) ? values.shieldThickness : 0.0;
  d.gaussOrder = values.gaussOrder;
  d.spectrum.groupCount = static_cast<std::int32_t>(values.emid.size());
  for (std::size_t k = 0; k < values.emid.size(); ++k) {
    d.spectrum.emid[k] = values.emid[k];
    d.spectrum.frequency[k] = values.frequency[k];
  }
  c.geometry = GeometryOf(values.geometryCode, values.geometry);
  return c;
}

}  // namespace talmero
