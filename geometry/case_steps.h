// The steps that the silo, wall and building cases share: the geometry
// questions or the geometry record of the problem data file with their checks,
// the spectrum block of the report, and the spectrum-weighted sum of the group
// doses of one table row.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "core/case_data.h"
#include "core/case_result.h"
#include "core/entry_mode.h"
#include "geometry/direction_response.h"
#include "physics/material.h"
#include "text/layout.h"
#include "text/text_state.h"

namespace talmero {

// Roentgen per rad in air, held to single precision (1.1449999809265137).
inline constexpr double kRoentgenPerRad = 1.145f;

// One value of a geometry: its keyboard question and where the answer goes.
struct GeometryQuestion {
  std::string_view prompt;
  double* value;
};

// What a geometry's checks show when its values are refused: the error block
// naming the requirements, the keyboard's re-entry line, and the geometry and
// its requirements as the data file's diagnostic names them.
struct GeometryRefusal {
  const Layout& errorBlock;
  std::string_view reentryLine;
  std::string_view geometryName;  // "silo geometry"
  std::string_view requirements;  // "Hs > 0, R > 0 and Xd > R"
};

// A refusal beyond the error block's requirements (the silo's solid angle):
// the value's name, what it must be, and the value.
struct FurtherRefusal {
  std::string_view name;     // "Silo radius R"
  std::string_view allowed;  // "large enough against Hs to leave a solid angle"
  double value = 0;
};

// Every length of a geometry, in metres, is 0 or from 1 mm to 100 km in
// magnitude: no distance, slant path or solid angle of a case then leaves the
// range of a double, and the response's power of the scaled distance stays
// finite at the shortest distance of a table (Xd over 10 001 rows).
inline constexpr double kShortestGeometryLength = 1e-3;
inline constexpr double kLargestGeometryLength = 1e5;
inline constexpr std::string_view kGeometryLengthAllowed =
    "0 or from 1e-3 to 1e5 m (1 mm to 100 km) in magnitude";

// Fills the geometry values. At the keyboard each question is an empty line,
// the prompt and one list-directed value on the prompt's line; an answer that
// is no number, or a length outside kGeometryLengthAllowed, is named and the
// same question asked again. While isValid() refuses the values, the error block and the
// re-entry line are shown and every question is asked again (the refused
// values stay as the starting values); so too, after its one-line message,
// when further() returns a refusal. From the problem data file the values
// are one list-directed read, in the order of the questions; at the end of
// the file, on a value that cannot be read, or when the values are refused
// (after the error block, if they break its requirements) it throws
// BadDataStop with "**** Error in data file: Program stopped".
void ObtainGeometry(TextState& text, EntryMode entryMode,
                    std::span<const GeometryQuestion> questions,
                    const std::function<bool()>& isValid, const GeometryRefusal& refusal,
                    const std::function<std::optional<FurtherRefusal>()>& further = {});

// The warning before a row whose detector is in the line of sight of the source.
void WriteSeesSourceWarning(TextState& text);

// Whether a row's source-detector distance S (m), scaled to the reference
// density of the response data, lies beyond their 3000 m: the dose there is
// the fit's extrapolation.
[[nodiscard]] bool BeyondResponseRange(double S, double rho);

// The warning before such a row.
void WriteBeyondRangeWarning(TextState& text);

// The warnings every case checks before a row, after its own placement
// warning: the detector in the line of sight of the source, then the
// source-detector distance S (m) beyond the response range at air density rho;
// each one written and recorded with the row.
void WriteSharedRowWarnings(TextState& text, bool seesSource, double S, double rho, DoseRow& row);

// The report's spectrum block: its heading, then one line per energy group.
void WriteSpectrumBlock(TextState& text, const Spectrum& spectrum);

// The slab's optical thickness tau (mean free paths along its normal) at the
// energy of group K (0-based): the shield material's mass attenuation
// coefficient at Emid(K) times the shield's mass thickness.
[[nodiscard]] inline double GroupOpticalThickness(const CaseData& caseData, std::int32_t K) {
  return InterpolateMaterial(caseData.spectrum.emid[K], MaterialIndex(caseData.shieldMaterial)) *
         caseData.shieldThickness;
}

// The slab of the case as the integrand sees it at the energy of group K.
[[nodiscard]] inline SlabShield GroupSlabShield(const CaseData& caseData, std::int32_t K) {
  return SlabShield{caseData.shieldMaterial, GroupOpticalThickness(caseData, K)};
}

// Whether the detector of every row J = 1..rowCount, at X = (Xd / rowCount) x J
// along the normal and offset across it, is seen at the same azimuth
// atan(offset / X) to the last bit (as with no offset): the rows then have the
// same integration nodes, and their slab transmissions can be formed once.
[[nodiscard]] inline bool SameAzimuthEveryRow(double offset, double Xd, std::int32_t rowCount) {
  // The azimuth of row J as the case drivers form it.
  auto azimuthBits = [&](std::int32_t J) {
    const double X = Xd / rowCount * J;
    return std::bit_cast<std::uint64_t>(std::atan(offset / X));
  };
  for (std::int32_t J = 2; J <= rowCount; ++J) {
    if (azimuthBits(J) != azimuthBits(1)) {
      return false;
    }
  }
  return true;
}

// The dose of one table row at source-detector distance d (m): for each
// group K = 1..n in order, D_K = groupDose(K, group) with the 0-based group
// index K and the group at the row (energy Emid(K), the case's air density,
// d and the slab at Emid(K)), accumulated as D = f(K) * D_K + D.
template <class GroupDose>
[[nodiscard]] double SpectrumWeightedDose(const CaseData& caseData, double d,
                                          GroupDose&& groupDose) {
  const Spectrum& spectrum = caseData.spectrum;
  double D = 0;
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    const GroupAtRow group{spectrum.emid[K], caseData.airDensity, d, GroupSlabShield(caseData, K)};
    const double DK = groupDose(K, group);
    D = spectrum.frequency[K] * DK + D;
  }
  return D;
}

}  // namespace talmero
