// The G-P buildup factor of the overhead slab: the coefficients of the shield
// material interpolated in ln E (three-point Lagrange next to the ends of the
// data, the mean of two three-point rules inside), then the G-P formula in the
// slant thickness.
#include "physics/slab_buildup.h"

#include <array>
#include <cmath>

#include "physics/gp_coefficients.h"

namespace talmero {

namespace {

constexpr double kGpTanhCutOff = 7.0;

// ln E_k of the grid energies (widened from single precision).
const std::array<double, kGpEnergyCount>& GpLogEnergies() {
  static const std::array<double, kGpEnergyCount> logs = [] {
    std::array<double, kGpEnergyCount> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
      values[k] = std::log(static_cast<double>(kGpEnergyGrid[k]));
    }
    return values;
  }();
  return logs;
}

// K0: the first grid index at which b > 0 (0 for air to iron, 2 for lead).
std::int32_t FirstDataIndex(const std::array<GpCoefficientRow, kGpEnergyCount>& rows) {
  for (std::int32_t k = 0; k < kGpEnergyCount; ++k) {
    if (rows[k][0] > 0.0f) {
      return k;
    }
  }
  return 0;
}

GpParameters ToParameters(const std::array<double, 5>& p) {
  return {p[0], p[1], p[2], p[3], p[4]};
}

}  // namespace

GpParameters InterpolateGpParameters(std::int32_t m, double E) {
  if (m < 1 || m > 5) {
    return {};
  }
  const auto& rows = kGpCoefficientTable[m - 1];
  const auto& lnGrid = GpLogEnergies();
  const std::int32_t K0 = FirstDataIndex(rows);

  // J: the first index from K0 on whose energy is not below E (the last index
  // when E lies above the grid). subtle: the grid energies are the widened
  // single-precision values, so E = 0.015 lies just above the stored
  // 0.014999999664723873 and takes the three-point rule, not the first row.
  std::int32_t J = K0;
  while (kGpEnergyGrid[J] < E && J < kGpEnergyCount - 1) {
    ++J;
  }

  std::array<double, 5> P{};
  if (J == K0) {
    // At or below the first data energy: that row, with no interpolation.
    for (std::size_t q = 0; q < 5; ++q) {
      P[q] = rows[K0][q];
    }
    return ToParameters(P);
  }

  const double l = std::log(E);
  if (J == K0 + 1 || J == kGpEnergyCount - 1) {
    // Three-point Lagrange rule through J-1, J, J+1; at the top of the grid
    // the last three points.
    if (J == kGpEnergyCount - 1) {
      J = kGpEnergyCount - 2;
    }
    const double l0 = lnGrid[J - 1];
    const double l1 = lnGrid[J];
    const double l2 = lnGrid[J + 1];
    const double w0 = (l - l1) * (l - l2) / ((l0 - l1) * (l0 - l2));
    const double w1 = (l - l0) * (l - l2) / ((l1 - l0) * (l1 - l2));
    const double w2 = (l - l0) * (l - l1) / ((l2 - l0) * (l2 - l1));
    for (std::size_t q = 0; q < 5; ++q) {
      const double p0 = rows[J - 1][q];
      const double p1 = rows[J][q];
      const double p2 = rows[J + 1][q];
      P[q] = w0 * p0 + w1 * p1 + w2 * p2;
    }
    return ToParameters(P);
  }

  // E between E(J-1) and E(J): the mean of the three-point rules through
  // J-2, J-1, J and through J-1, J, J+1.
  const double l0 = lnGrid[J - 2];
  const double l1 = lnGrid[J - 1];
  const double l2 = lnGrid[J];
  const double l3 = lnGrid[J + 1];
  const double w0 = 0.5 * (l - l1) * (l - l2) / ((l0 - l1) * (l0 - l2));
  const double w1 = 0.5 * (l - l0) * (l - l2) / ((l1 - l0) * (l1 - l2)) +
                    0.5 * (l - l2) * (l - l3) / ((l1 - l2) * (l1 - l3));
  const double w2 = 0.5 * (l - l0) * (l - l1) / ((l2 - l0) * (l2 - l1)) +
                    0.5 * (l - l1) * (l - l3) / ((l2 - l1) * (l2 - l3));
  const double w3 = 0.5 * (l - l1) * (l - l2) / ((l3 - l1) * (l3 - l2));
  for (std::size_t q = 0; q < 5; ++q) {
    const double p0 = rows[J - 2][q];
    const double p1 = rows[J - 1][q];
    const double p2 = rows[J][q];
    const double p3 = rows[J + 1][q];
    P[q] = w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3;
  }
  return ToParameters(P);
}

double GpTanhTerm(double t, double Xk) {
  const double z = t / Xk;
  if (z >= kGpTanhCutOff) {
    return 1.0;
  }
  const double e4 = std::exp(4.0);
  return 1.0 - (e4 + 1.0) / (std::exp(2.0 * z) + e4);
}

double GpBuildupFactor(const GpParameters& P, double t) {
  const double T = GpTanhTerm(t, P.Xk);
  const double K = P.c * std::exp(P.a * std::log(t)) + P.d * T;
  if (K <= 0.0) {
    return 1.0;
  }
  if (K == 1.0) {
    return 1.0 + (P.b - 1.0) * t;
  }
  return 1.0 + (P.b - 1.0) * (std::exp(t * std::log(K)) - 1.0) / (K - 1.0);
}

double SlabBuildup(std::int32_t m, double E, double t) {
  if (t <= 0.0) {
    return 1.0;
  }
  if (E < kGpLowestEnergy || E > kGpHighestEnergy) {
    return 1.0;
  }
  if (m < 1 || m > 5) {
    return 1.0;
  }
  if (t > kGpThicknessLimit) {
    return 1.0;
  }
  const GpParameters P = InterpolateGpParameters(m, E);
  return GpBuildupFactor(P, t);
}

}  // namespace talmero
