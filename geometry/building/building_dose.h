// The skyshine dose outside a roofless rectangular building with black walls:
// the direction integral of the per-direction response over the directions
// that pass above the wall tops, one azimuth sector per wall, each an N x N
// Gauss-Legendre product rule in azimuth and in the cosine of the polar angle.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "geometry/direction_response.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// Perpendicular distances from the source to the four walls (m) and the
// source's depth Hs below the wall tops (m).
struct BuildingWalls {
  double X1 = 0;  // rear
  double X2 = 0;  // front
  double Y1 = 0;  // left
  double Y2 = 0;  // right
  double Hs = 0;
};

// The building's direction integral of any integrand response(mu, phi), with
// its normalisation 1 / (4 pi). phi is measured from the detector's half-plane,
// omega = phi + beta from the front-wall normal. corners holds c1..c5, the
// corner azimuths from the detector's half-plane (front-left, rear-left,
// rear-right, front-right, front-right one turn earlier). The sectors, in this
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
[[nodiscard]] double IntegrateBuildingEscape(const GaussRule& rule, std::int32_t N,
                                             const BuildingWalls& walls,
                                             const std::array<double, 5>& corners,
                                             double beta, Response&& response) {
  const double pi = std::acos(-1.0);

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

// Dose per source photon of energy E (MeV) outside the building with walls
// X1, X2, Y1, Y2 (m) from the source and tops Hs (m) above it, at a detector
// at distance d (m), elevation alpha (rad) and azimuth beta (rad) from the
// front-wall normal, with the corner azimuths c1..c5 as the case driver forms
// them, in air of density rho (g/cm^3), with the N-point rule. Every node is
// evaluated by DirectionResponse; the result goes to dose.
void BuildingDose(const LbrfTables& tables, const GaussRule& rule, const SlabShield& shield,
                  double E, double rho, std::int32_t N, double X1, double X2, double Y1, double Y2,
                  double Hs, double d, double alpha, const std::array<double, 5>& corners,
                  double beta, double& dose);

}  // namespace talmero
