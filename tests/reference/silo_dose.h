// The reference form of the silo dose, for the tests and benchmarks that
// prove the prepared-node path: the direction integral of the per-direction
// response over the cone of directions that leave through the silo's open
// top, as an N x N Gauss-Legendre product rule in azimuth and in the cosine
// of the polar angle, evaluated node by node.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/direction_response.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The silo's direction integral of any integrand response(mu, phi), with its
// normalisation: (1 / 2 pi) times the integral over phi in [0, pi] (the half
// circle [pi, 2 pi] mirrors it, the integrand depending on phi only through
// cos phi) and mu in [c, 1], c the cosine of the collimation half-angle.
//   azimuth nodes  phi_i = (pi/2)(1 + x_i),             W_i = (pi/2) w_i
//   polar nodes    mu_j  = (1 + c)/2 + x_j (1 - c)/2,   V_j = w_j (1 - c)/2
//   S = sum_i W_i * S_i,  S_i = sum_j V_j * response(mu_j, phi_i);  dose = S * 0.5 / pi
// The nodes are visited azimuth outer (i = 1..N), polar inner (j = 1..N), and
// every sum is taken in that order, so a response of 1 gives (1 - c)/2.
template <class Response>
[[nodiscard]] double IntegrateSiloCone(const GaussRule& rule, std::int32_t N, double c,
                                       Response&& response) {
  const double pi = std::acos(-1.0);
  double S = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    const double phi = pi / 2 * (1.0 + rule.x[i]);
    const double W = pi / 2 * rule.w[i];
    double Si = 0;
    for (std::int32_t j = 0; j < N; ++j) {
      const double mu = (1.0 + c) / 2 + rule.x[j] * (1.0 - c) / 2;
      const double V = rule.w[j] * (1.0 - c) / 2;
      Si = Si + V * response(mu, phi);
    }
    S = S + W * Si;
  }
  return S * 0.5 / pi;
}

// Dose per source photon of one group at a detector of elevation alpha (rad)
// from a source on the axis of a silo whose collimation cone has cosine c,
// with the N-point rule. Every node is evaluated by DirectionResponse.
[[nodiscard]] inline double SiloDose(const LbrfTables& tables, const GaussRule& rule,
                                     std::int32_t N, double c, const GroupAtRow& group,
                                     double alpha) {
  return IntegrateSiloCone(rule, N, c, [&](double mu, double phi) {
    return DirectionResponse(tables, group, alpha, mu, phi);
  });
}

}  // namespace talmero
