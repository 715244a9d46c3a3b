// The steps that the silo, wall and building cases share: the geometry
// questions and the geometry record of the problem data file, the stop on a bad
// record, the spectrum block of the report, and the spectrum-weighted sum of
// the group doses of one table row.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "app/case_data.h"
#include "geometry/silo/direction_response.h"
#include "physics/material.h"
#include "text/list_read.h"

namespace talmero {

// Roentgen per rad in air, held to single precision (1.1449999809265137).
inline constexpr double kRoentgenPerRad = 1.145f;

// One geometry question at the keyboard: an empty line, the prompt, and one
// list-directed value read on the prompt's line.
void AskGeometryValue(std::string_view prompt, double& value);

// The geometry record of the problem data file: one list-directed read of
// every value in order. At the end of the file or on a value that cannot be
// read, the run stops with "**** Error in data file: Program stopped".
void ReadGeometryRecord(std::initializer_list<ListTarget> values);

// "**** Error in data file: Program stopped" on the console, then the orderly stop.
[[noreturn]] void StopOnDataFileError();

// The warning before a row whose detector is in the line of sight of the source.
void WriteSeesSourceWarning();

// The report's spectrum block: its heading, then one line per energy group.
void WriteSpectrumBlock(const Spectrum& spectrum);

// The slab's optical thickness tau (mean free paths along its normal) at the
// energy of group K (0-based): the shield material's mass attenuation
// coefficient at Emid(K) times the shield's mass thickness.
[[nodiscard]] inline double GroupOpticalThickness(const CaseData& caseData, std::int32_t K) {
  return InterpolateMaterial(caseData.spectrum.emid[K], caseData.shieldMaterial + 1) *
         caseData.shieldThickness;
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

// The dose of one table row: for each group K = 1..n in order, sets the
// slab's optical thickness at Emid(K) in the case record, calls
// groupDose(K, E, shield, D_K) with the 0-based group index K and
// accumulates D = f(K) * D_K + D.
template <class GroupDose>
[[nodiscard]] double SpectrumWeightedDose(CaseData& caseData, GroupDose&& groupDose) {
  const Spectrum& spectrum = caseData.spectrum;
  double D = 0;
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    const double E = spectrum.emid[K];
    caseData.slabOpticalThickness = GroupOpticalThickness(caseData, K);
    double DK = 0;
    groupDose(K, E, SlabShieldOf(caseData), DK);
    D = spectrum.frequency[K] * DK + D;
  }
  return D;
}

}  // namespace talmero
