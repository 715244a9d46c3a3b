// The reference form of the building dose, for the tests and benchmarks that
// prove the prepared-node path: the direction integral of the per-direction
// response over the directions that pass above the wall tops, one azimuth
// sector per wall, each an N x N Gauss-Legendre product rule in azimuth and in
// the cosine of the polar angle, evaluated node by node.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "geometry/building/building_walls.h"
#include "geometry/direction_response.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// The building's direction integral of any integrand response(mu, phi), with
// its normalisation 1 / (4 pi). phi is measured from the detector's half-plane,
// omega = phi + beta from the front-wall normal. The sectors, in this
// order, and the wall whose top edge bounds each one, seen at theta0:
//   front  c5..c1   theta0 = atan(X2 / (Hs cos omega))
//   left   c1..c2   theta0 = atan(Y1 / (Hs sin omega))
//   rear   c2..c3   theta0 = atan(-X1 / (Hs cos omega))
//   right  c3..c4   theta0 = atan(-Y2 / (Hs sin omega))
// Sector lo..hi: phi_i = (hi + lo)/2 + x_i (hi - lo)/2, W_i = w_i (hi - lo)/2;
// mu0 = cos theta0, mu_j = (1 + mu0)/2 + x_j (1 - mu0)/2, V_j = w_j (1 - mu0)/2.
// S_k = sum_i W_i * sum_j V_j * response(mu_j, phi_i), azimuth outer, polar
// inner; dose = (S1 + S2 + S3 + S4) * 0.25 / pi.
template <class Response>
[[nodiscard]] double
IntegrateBuildingEscape(const GaussRule& rule, std::int32_t N, const BuildingWalls& walls,
                        const BuildingAzimuths& azimuths, Response&& response) {
  const double pi = std::acos(-1.0);
  const std::array<double, 5>& corners = azimuths.corners;
  const double beta = azimuths.beta;

  // One sector: the polar limit of each azimuth node comes from wallTopAngle(omega).
  auto sector = [&](double lo, double hi, auto&& wallTopAngle) {
    double Sk = 0;
    for (std::int32_t i = 0; i < N; ++i) {
      const double phi = (hi + lo) / 2 + rule.x[i] * (hi - lo) / 2;
      const double W = rule.w[i] * (hi - lo) / 2;
      const double omega = beta + phi;
      const double mu0 = std::cos(wallTopAngle(omega));
      double Si = 0;
      for (std::int32_t j = 0; j < N; ++j) {
        const double mu = (1.0 + mu0) / 2 + rule.x[j] * (1.0 - mu0) / 2;
        const double V = rule.w[j] * (1.0 - mu0) / 2;
        Si = Si + V * response(mu, phi);
      }
      Sk = Sk + W * Si;
    }
    return Sk;
  };

  const double Hs = walls.Hs;
  const double S1 = sector(corners[4], corners[0], [&](double omega) {
    return std::atan(walls.X2 / (Hs * std::cos(omega)));
  });
  const double S2 = sector(corners[0], corners[1], [&](double omega) {
    return std::atan(walls.Y1 / (Hs * std::sin(omega)));
  });
  const double S3 = sector(corners[1], corners[2], [&](double omega) {
    return std::atan(-walls.X1 / (Hs * std::cos(omega)));
  });
  const double S4 = sector(corners[2], corners[3], [&](double omega) {
    return std::atan(-walls.Y2 / (Hs * std::sin(omega)));
  });
  return (S1 + S2 + S3 + S4) * 0.25 / pi;
}

// Dose per source photon of one group outside the building, at a detector of
// elevation alpha (rad) that sees the building at the azimuths the case
// driver forms, with the N-point rule. Every node is evaluated by
// DirectionResponse.
[[nodiscard]] inline double BuildingDose(const LbrfTables& tables, const GaussRule& rule,
                                         std::int32_t N, const BuildingWalls& walls,
                                         const BuildingAzimuths& azimuths, const GroupAtRow& group,
                                         double alpha) {
  return IntegrateBuildingEscape(rule, N, walls, azimuths, [&](double mu, double phi) {
    return DirectionResponse(tables, group, alpha, mu, phi);
  });
}

}  // namespace talmero
