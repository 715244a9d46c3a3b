// The line-beam response evaluated from a tabulated set rather than from the
// three-parameter form: ln R interpolated by four-point (cubic) Lagrange
// stencils in ln E, ln x' and ln phi over the set's nodes. The evaluation has
// the split of the classic one: what depends on the energy, distance and
// density is formed once per table row and energy group (TabulatedRowGroup:
// ln R at every angle node of the set), what depends on the beam angle once per
// direction node (TabulatedNodeAngle: the angle stencil); a node's value then
// costs four products and one exponential.
//
// Rules at the edges (stated once, here):
// - Zeros: the set holds 0 where it has no value (beyond 30 mean free paths
//   of the node's energy, or a negative solution). Each line of distances
//   (one energy and angle) is continued beyond its last positive node by ln R
//   linear in x' through its last two positive nodes, the exponential fall of
//   its far end; a zero between positive nodes gets ln R linear in ln x'
//   between them. A line with fewer than two positive nodes stays 0: a point
//   whose bracketing nodes are not both defined gets 0, and elsewhere the
//   four-point stencil moves to defined nodes around the bracket, or falls
//   back to ln R linear between the two bracketing nodes.
// - Distance: below the first node ln R is continued linearly in ln x' (a
//   power law) through the first two nodes, beyond the last node linearly in
//   x' (an exponential fall) through the last two; the case drivers warn of a
//   row beyond the set's range.
// - Energy: outside the set's energies ln R is continued linearly in ln E
//   through the two end nodes.
// - Angle: below the first angle node ln R is continued linearly in ln phi
//   through the first two (R grows like a power of 1/phi towards the beam's
//   own direction), and phi is taken as at least 1e-3 degrees; beyond the last
//   node linearly in phi through the last two.
// - Density: x' = x rho / 0.0012 and R = (rho / 0.0012)^2 R(x'), as the
//   three-parameter form scales.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/tabulated_response_table.h"

namespace talmero {

// Weights of up to four consecutive nodes first .. first + count - 1 in one
// grid; count 0 means the response is 0 there.
struct NodeStencil {
  std::int32_t first = 0;
  std::int32_t count = 0;
  std::array<double, 4> w{};
};

// The energy, distance and density part: ln R at each angle node of the set
// (defined[a] false where R is 0), and the density factor r^2.
struct TabulatedRowGroup {
  double rr = 1.0;
  std::vector<double> L;
  std::vector<char> defined;
};

// The angle part: the stencil over the set's angle nodes.
struct TabulatedNodeAngle {
  NodeStencil angle;
};

class TabulatedResponse {
public:
  explicit TabulatedResponse(TabulatedResponseTable table);

  [[nodiscard]] const TabulatedResponseTable& Table() const {
    return table_;
  }

  // E (MeV), x (m), rho (g/cm^3).
  [[nodiscard]] TabulatedRowGroup PrepareRow(double E, double x, double rho) const;
  // phi: angle between the beam and the source-to-detector line, degrees.
  [[nodiscard]] TabulatedNodeAngle PrepareAngle(double phi) const;

  [[nodiscard]] static double Evaluate(const TabulatedRowGroup& row,
                                       const TabulatedNodeAngle& node) {
    const NodeStencil& s = node.angle;
    double L = 0.0;
    for (std::int32_t k = 0; k < s.count; ++k) {
      if (!row.defined[static_cast<std::size_t>(s.first + k)]) {
        return 0.0;
      }
      L += s.w[static_cast<std::size_t>(k)] * row.L[static_cast<std::size_t>(s.first + k)];
    }
    return s.count == 0 ? 0.0 : row.rr * std::exp(L);
  }

  // The whole evaluation at one point.
  [[nodiscard]] double Evaluate(double E, double phi, double x, double rho) const {
    return Evaluate(PrepareRow(E, x, rho), PrepareAngle(phi));
  }

  // The set's own relative error estimate at a point: the largest of the
  // eight nodes around it.
  [[nodiscard]] double ErrorEstimate(double E, double phi, double x, double rho) const;

private:
  TabulatedResponseTable table_;
  std::vector<double> lnE_, lnPhi_, lnX_;
  std::vector<double> lnR_;  // ln of every value; -infinity where it is 0
};

}  // namespace talmero
