// What every row of a case's dose table shares besides its geometry: the
// source spectrum, the air and the overhead slab, and the steps that use them
// in every containment: the slab's optical thickness per group, the
// spectrum-weighted sum of a row's group doses, and whether every row has the
// same integration nodes.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/case_data.h"
#include "core/energy_groups.h"
#include "core/shield_material.h"
#include "geometry/direction_response.h"
#include "physics/material.h"

namespace talmero {

// Roentgen per rad in air, held to single precision (1.1449999809265137).
inline constexpr double kRoentgenPerRad = 1.145f;

struct CaseMedium {
  Spectrum spectrum;
  double airDensity = 0;  // g/cm^3
  ShieldMaterial shieldMaterial = ShieldMaterial::kNone;
  double shieldThickness = 0;  // g/cm^2
};

[[nodiscard]] inline CaseMedium MediumOf(const CaseData& caseData) {
  return {caseData.spectrum, caseData.airDensity, caseData.shieldMaterial,
          caseData.shieldThickness};
}

// The slab's optical thickness tau (mean free paths along its normal) at the
// energy of group K (0-based): the shield material's mass attenuation
// coefficient at Emid(K) times the shield's mass thickness.
[[nodiscard]] inline double GroupOpticalThickness(const CaseMedium& medium, std::int32_t K) {
  return InterpolateMaterial(medium.spectrum.emid[K], MaterialIndex(medium.shieldMaterial)) *
         medium.shieldThickness;
}

// The slab of the case as the integrand sees it at the energy of group K.
[[nodiscard]] inline SlabShield GroupSlabShield(const CaseMedium& medium, std::int32_t K) {
  return SlabShield{medium.shieldMaterial, GroupOpticalThickness(medium, K)};
}

// Whether the detector of every row J = 1..rowCount, at X = (Xd / rowCount) x J
// along the normal and offset across it, is seen at the same azimuth
// atan(offset / X) to the last bit (as with no offset): the rows then have the
// same integration nodes, and their slab transmissions can be formed once.
[[nodiscard]] inline bool SameAzimuthEveryRow(double offset, double Xd, std::int32_t rowCount) {
  // The azimuth of row J as the row placement forms it.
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
[[nodiscard]] double SpectrumWeightedDose(const CaseMedium& medium, double d,
                                          GroupDose&& groupDose) {
  const Spectrum& spectrum = medium.spectrum;
  double D = 0;
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    const GroupAtRow group{spectrum.emid[K], medium.airDensity, d, GroupSlabShield(medium, K)};
    const double DK = groupDose(K, group);
    D = spectrum.frequency[K] * DK + D;
  }
  return D;
}

}  // namespace talmero
