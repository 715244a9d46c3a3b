// The integrand of the skyshine direction integrals: the line-beam response of
// one emission direction, times the overhead slab's transmission along that
// direction when a shield covers the source. The silo, wall and building
// integrations all evaluate their quadrature nodes with it.
#pragma once

#include "core/shield_material.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The overhead slab as the integrand sees it at one group energy. Without a
// shield opticalThickness is never read.
struct SlabShield {
  ShieldMaterial material = ShieldMaterial::kNone;
  double opticalThickness = 0;  // tau: mean free paths along the slab normal
};

// Angle in degrees between the emission direction (cosine mu from the upward
// vertical, azimuth phi from the detector's half-plane) and the line from the
// source to a detector seen at elevation alpha:
//   cos psi = cos alpha * cos phi * sqrt(1 - mu^2) + sin alpha * mu.
// subtle: rounding can carry cos psi a hair beyond +-1 for directions close to
// the source-detector line, so it is clamped to [-1, 1] before the arc cosine.
[[nodiscard]] double ScatteringAngleDegrees(double alpha, double mu, double phi);

// One energy group at one dose-table row: what the integrand needs besides
// the direction and the detector's elevation.
struct GroupAtRow {
  double E = 0;    // photon energy, MeV
  double rho = 0;  // air density, g/cm^3
  double d = 0;    // source-detector distance, m
  SlabShield shield;
};

// The integrand for one emission direction of direction cosine mu
// (0 < mu <= 1) and azimuth phi (rad), towards a detector at elevation alpha
// (rad):
//   L = EvaluateLbrf(E, psi, d, rho);
//   no shield: L;  with a shield: L * B * exp(-t), t = tau / mu the slant
//   thickness and B = SlabBuildup(MaterialIndex(material), E, t).
[[nodiscard]] double DirectionResponse(const LbrfTables& tables, const GroupAtRow& group,
                                       double alpha, double mu, double phi);

}  // namespace talmero
