// The reference form of the wall dose, for the tests and benchmarks that
// prove the prepared-node path: the direction integral of the per-direction
// response over the upward directions that pass above the top of an
// infinitely long black wall, cut into three azimuth sectors, each an N x N
// Gauss-Legendre product rule in azimuth and in the cosine of the polar
// angle, evaluated node by node.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/direction_response.h"
#include "geometry/wall/wall_edge.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The wall's direction integral of any integrand response(mu, phi), with its
// normalisation 1 / (4 pi). The azimuth phi is measured from the detector's
// half-plane; the wall normal lies at phi = beta. The circle is cut where the
// wall runs parallel to the line of flight:
//   sector 1, wall side:  phi in [0, beta + pi/2]
//   sector 2, away:       phi in [beta + pi/2, beta + 3 pi/2], mu in [0, 1]
//   sector 3, wall side:  phi in [beta + 3 pi/2, 2 pi]
// On the wall side the polar range is mu0 <= mu <= 1, with the wall top seen at
// theta0 = atan(R / (Hs cos(phi - beta))) and mu0 = cos theta0.
// Each sector sums S_k = sum_i W_i * sum_j V_j * response(mu_j, phi_i), azimuth
// outer, polar inner, sectors in the order 1, 2, 3; dose = (S1 + S2 + S3) / 4 / pi.
template <class Response>
[[nodiscard]] double IntegrateWallEscape(const GaussRule& rule, std::int32_t N,
                                         const WallEdge& wall, double beta, Response&& response) {
  const double pi = std::acos(-1.0);
  const double R = wall.R;
  const double Hs = wall.Hs;

  // Wall side: the polar rule of each azimuth node runs from the wall top to the zenith.
  auto wallSide = [&](double phi) {
    const double theta0 = std::atan(R / (Hs * std::cos(phi - beta)));
    const double mu0 = std::cos(theta0);
    double Si = 0;
    for (std::int32_t j = 0; j < N; ++j) {
      const double mu = (1.0 + mu0) / 2 + rule.x[j] * (1.0 - mu0) / 2;
      const double V = rule.w[j] * (1.0 - mu0) / 2;
      Si = Si + V * response(mu, phi);
    }
    return Si;
  };
  // Away from the wall: the whole upper hemisphere, horizon to zenith.
  auto awaySide = [&](double phi) {
    double Si = 0;
    for (std::int32_t j = 0; j < N; ++j) {
      const double mu = (1.0 + rule.x[j]) / 2;
      const double V = rule.w[j] / 2;
      Si = Si + V * response(mu, phi);
    }
    return Si;
  };

  double S1 = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    const double phi = (1.0 + rule.x[i]) * (beta + pi / 2) / 2;
    const double W = rule.w[i] * (beta + pi / 2) / 2;
    S1 = S1 + W * wallSide(phi);
  }
  double S2 = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    const double phi = beta + pi + rule.x[i] * pi / 2;
    const double W = rule.w[i] * pi / 2;
    S2 = S2 + W * awaySide(phi);
  }
  double S3 = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    const double phi = (beta + 3 * pi / 2 + 2 * pi) / 2 + rule.x[i] * (pi / 2 - beta) / 2;
    const double W = rule.w[i] * (pi / 2 - beta) / 2;
    S3 = S3 + W * wallSide(phi);
  }
  return (S1 + S2 + S3) / 4 / pi;
}

// Dose per source photon of one group behind the wall, at a detector of
// elevation alpha and azimuth beta from the wall normal (rad), with the
// N-point rule. Every node is evaluated by DirectionResponse.
[[nodiscard]] inline double WallDose(const LbrfTables& tables, const GaussRule& rule,
                                     std::int32_t N, const WallEdge& wall, const GroupAtRow& group,
                                     double alpha, double beta) {
  return IntegrateWallEscape(rule, N, wall, beta, [&](double mu, double phi) {
    return DirectionResponse(tables, group, alpha, mu, phi);
  });
}

}  // namespace talmero
