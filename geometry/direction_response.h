// The integrand of the skyshine direction integrals: the line-beam response of
// one emission direction, times the overhead slab's transmission along that
// direction when a shield covers the source. The silo, wall and building
// integrations all evaluate their quadrature nodes with it.
#pragma once

#include <cstdint>

#include "core/case_data.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The overhead slab as the integrand sees it at the current group energy.
// A ShieldMaterial code above 0 means a slab is present; any other code counts
// as no shield, and slabOpticalThickness is then never read.
struct SlabShield {
  std::int32_t shieldMaterial = kNoShield;
  double slabOpticalThickness = 0;  // tau: mean free paths along the slab normal
};

// The shield fields of the case record, as the case drivers set them before
// each dose call.
[[nodiscard]] SlabShield SlabShieldOf(const CaseData& caseData);

// Angle in degrees between the emission direction (cosine mu from the upward
// vertical, azimuth phi from the detector's half-plane) and the line from the
// source to a detector seen at elevation alpha:
//   cos psi = cos alpha * cos phi * sqrt(1 - mu^2) + sin alpha * mu.
// subtle: rounding can carry cos psi a hair beyond +-1 for directions close to
// the source-detector line, so it is clamped to [-1, 1] before the arc cosine.
[[nodiscard]] double ScatteringAngleDegrees(double alpha, double mu, double phi);

// The integrand for one emission direction, energy E (MeV), air density rho
// (g/cm^3), source-detector distance d (m), detector elevation alpha (rad),
// direction cosine mu (0 < mu <= 1) and azimuth phi (rad):
//   L = EvaluateLbrf(E, psi, d, rho);
//   no shield: L;  with a shield: L * B * exp(-t), t = tau / mu the slant
//   thickness and B = SlabBuildup(shieldMaterial + 1, E, t).
[[nodiscard]] double DirectionResponse(const LbrfTables& tables, const SlabShield& shield, double E,
                                       double rho, double d, double alpha, double mu, double phi);

}  // namespace talmero
