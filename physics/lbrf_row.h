// The line-beam response split for integrations that evaluate many beam
// angles at one energy, distance and density: what depends on (E, x, rho)
// only is formed once per table row and energy group (LbrfRowGroup), what
// depends on the beam angle only once per node (LbrfNodeAngle); a node's value
// then costs one exponential. Every step is the one of EvaluateLbrf, in the
// same order, so EvaluateLbrfNode(row, node) is bit-identical to it.
#pragma once

#include <array>
#include <cstdint>

#include "physics/lbrf_grid.h"
#include "physics/lbrf_steps.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The energy, distance and density part of the evaluation. Indices are
// 0-based, columns those of the set's angle grid (20 or 17 in use).
struct LbrfRowGroup {
  std::int32_t set = 0;       // 0 the low-energy set (E <= 15 MeV), 1 the high-energy set
  std::int32_t i = 0;         // energy bracket
  std::int32_t iPartner = 1;  // its partner
  double t = 0.0;             // energy fraction (E - Ei) / (Ei' - Ei)
  double r = 0.0;             // density ratio rho / 0.0012
  double xScaled = 0.0;       // x' = x * r
  double rrE = 0.0;           // (r * r) * E
  // Per angle column j: the energy-interpolated value W_j, its logarithm L_j,
  // and whether L_j is defined (x' > 0 and W_j > 0); where it is not, a node
  // that uses the column gets 0, as EvaluateLbrf gives.
  std::array<double, kLbrfLowAngleCount> W{};
  std::array<double, kLbrfLowAngleCount> L{};
  std::array<bool, kLbrfLowAngleCount> defined{};
};

// The angle part of the evaluation in one set's angle grid.
struct LbrfAngleBracket {
  std::int32_t j = 0;         // angle bracket
  std::int32_t jPartner = 1;  // its partner
  double offset = 0.0;        // phi - phi_j
  double span = 1.0;          // phi_j' - phi_j
};

// A node's beam angle placed in both sets' grids, so that one node serves
// every energy group of a row; index by LbrfRowGroup::set.
struct LbrfNodeAngle {
  std::array<LbrfAngleBracket, 2> set{};
};

// E (MeV), x (m), rho (g/cm^3): every column of the set that E selects.
[[nodiscard]] LbrfRowGroup MakeLbrfRowGroup(const LbrfTables& tables, double E, double x,
                                            double rho);

// phi: angle between the beam and the source-to-detector line, degrees.
LbrfNodeAngle MakeLbrfNodeAngle(double phi);

// The response EvaluateLbrf(tables, E, phi, x, rho) for the row's
// (E, x, rho) and the node's phi, to the last bit.
inline double EvaluateLbrfNode(const LbrfRowGroup& row, const LbrfNodeAngle& node) {
  const LbrfAngleBracket& angle = node.set[row.set];
  if (!row.defined[angle.j] || !row.defined[angle.jPartner]) {
    return 0.0;
  }
  const double Lambda =
      InterpolateLbrfInAngle(row.L[angle.j], row.L[angle.jPartner], angle.offset, angle.span);
  return ScaleLbrf(row.rrE, Lambda);
}

}  // namespace talmero
