// Exact-kernel last collision (see the header). The scattering angle is
// integrated with the same composite Gauss panels as the Legendre moments of
// the transfer (split where the scattered energy crosses a node, graded
// towards the forward peak); about each outgoing direction the incoming
// directions of one scattering angle are averaged over the azimuth by the
// midpoint rule, and the flux there is linear in the polar angle between the
// ordinates (flat beyond the outermost, the flux being even about the axis).
#include "last_collision.h"

#include <algorithm>
#include <cmath>

#include "legendre.h"
#include "transfer_kernel.h"
#include "transport/scattering.h"

namespace talmero::lbrf::adjoint {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One point of the scattering-angle quadrature: its cosine, and the source
// weight (1/cm, per unit flux averaged over the azimuth) on the nodes.
struct KernelPoint {
  double c;
  Stencil s;
  double weight;
};

std::vector<KernelPoint> KernelPoints(const PhysicsTables& t, const EnergyGrid& grid, int i) {
  std::vector<KernelPoint> points;
  for (const ScatteringPoint& point : CoherentScatteringPoints(t, grid, i)) {
    Stencil s;
    s.first = i;
    s.count = 1;
    s.weight[0] = 1.0;
    points.push_back({point.c, s, point.weight});
  }
  for (const ScatteringPoint& point : IncoherentScatteringPoints(t, grid, i)) {
    points.push_back(
        {point.c,
         InterpolationStencil(grid, std::max(point.scatteredEnergy, grid.energy.front()), i),
         point.weight});
  }
  return points;
}

}  // namespace

CollisionWeights BuildCollisionWeights(const PhysicsTables& t, const EnergyGrid& grid, int node,
                                       const Ordinates& ord, std::vector<double> theta,
                                       int azimuths) {
  const std::vector<KernelPoint> points = KernelPoints(t, grid, node);
  const int N = ord.Count();
  CollisionWeights out;
  out.lowest = node;
  for (const KernelPoint& p : points) {
    if (p.s.count > 0) {
      out.lowest = std::min(out.lowest, p.s.first);
    }
  }
  out.span = node - out.lowest + 1;
  out.ordinates = N;
  out.theta = std::move(theta);
  const std::size_t Q = out.theta.size();
  out.w.assign(Q * static_cast<std::size_t>(out.span) * static_cast<std::size_t>(N), 0.0);
  // Ordinates by increasing polar angle (the sweep's mu ascend).
  std::vector<double> angle(static_cast<std::size_t>(N));
  for (int k = 0; k < N; ++k) {
    angle[static_cast<std::size_t>(k)] = std::acos(ord.mu[static_cast<std::size_t>(N - 1 - k)]);
  }
  std::vector<double> cosAzimuth(static_cast<std::size_t>(azimuths));
  for (int k = 0; k < azimuths; ++k) {
    cosAzimuth[static_cast<std::size_t>(k)] = std::cos((k + 0.5) * kPi / azimuths);
  }
  std::vector<double> hat(static_cast<std::size_t>(N));
  for (std::size_t q = 0; q < Q; ++q) {
    const double muQ = std::cos(out.theta[q]);
    const double sinQ = std::sin(out.theta[q]);
    for (const KernelPoint& p : points) {
      std::fill(hat.begin(), hat.end(), 0.0);
      const double sinC = std::sqrt(std::max(0.0, 1.0 - p.c * p.c));
      for (int k = 0; k < azimuths; ++k) {
        const double muIn = std::clamp(
            muQ * p.c + sinQ * sinC * cosAzimuth[static_cast<std::size_t>(k)], -1.0, 1.0);
        const double a = std::acos(muIn);
        const std::size_t hi = static_cast<std::size_t>(
            std::upper_bound(angle.begin(), angle.end(), a) - angle.begin());
        if (hi == 0) {
          hat[static_cast<std::size_t>(N - 1)] += 1.0;
        } else if (hi == angle.size()) {
          hat[0] += 1.0;
        } else {
          const double f = (a - angle[hi - 1]) / (angle[hi] - angle[hi - 1]);
          hat[static_cast<std::size_t>(N) - hi] += 1.0 - f;  // ordinate of angle[hi - 1]
          hat[static_cast<std::size_t>(N) - 1 - hi] += f;    // ordinate of angle[hi]
        }
      }
      for (int s = 0; s < p.s.count; ++s) {
        const double g = p.weight * p.s.weight[s] / azimuths;
        double* w = &out.w[(q * static_cast<std::size_t>(out.span) +
                            static_cast<std::size_t>(p.s.first + s - out.lowest)) *
                           static_cast<std::size_t>(N)];
        for (int m = 0; m < N; ++m) {
          w[m] += g * hat[static_cast<std::size_t>(m)];
        }
      }
    }
  }
  return out;
}

double BackwardRayIntegral(const std::vector<double>& radius, const std::vector<double>& theta,
                           const std::vector<double>& source, double sigma, double x,
                           double theta0) {
  static constexpr double kNode[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                      0.9602898564975363};
  static constexpr double kWeight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                        0.1012285362903763};
  const std::size_t Q = theta.size();
  const double dTheta = (theta.back() - theta.front()) / static_cast<double>(Q - 1);
  const double mu0 = std::cos(theta0);
  auto S = [&](double s) {
    const double r = std::sqrt(std::max(0.0, x * x + s * s - 2.0 * x * s * mu0));
    if (r < radius.front() || r >= radius.back()) {
      return 0.0;
    }
    const std::size_t k = static_cast<std::size_t>(
                              std::upper_bound(radius.begin(), radius.end(), r) - radius.begin()) -
                          1;
    const double fr = (r - radius[k]) / (radius[k + 1] - radius[k]);
    const double a = std::acos(std::clamp((x * mu0 - s) / r, -1.0, 1.0));
    const double u = std::clamp((a - theta.front()) / dTheta, 0.0, static_cast<double>(Q - 1));
    const std::size_t q = std::min(static_cast<std::size_t>(u), Q - 2);
    const double fq = u - static_cast<double>(q);
    auto at = [&](std::size_t kk) {
      return (1.0 - fq) * source[kk * Q + q] + fq * source[kk * Q + q + 1];
    };
    return (1.0 - fr) * at(k) + fr * at(k + 1);
  };
  // Panels growing by 1.3 from x / 20 (the source's scale near the point
  // source) to 0.2 mean free paths at the node's energy, then uniform to 50.
  const double widest = 0.2 / sigma;
  const double reach = 50.0 / sigma;
  double sum = 0;
  double width = std::min(0.05 * x, widest);
  for (double a = 0; a < reach; a += width, width = std::min(1.3 * width, widest)) {
    const double mid = a + 0.5 * width;
    const double half = 0.5 * width;
    for (int k = 0; k < 4; ++k) {
      const double s1 = mid - half * kNode[k], s2 = mid + half * kNode[k];
      sum += half * kWeight[k] * (std::exp(-sigma * s1) * S(s1) + std::exp(-sigma * s2) * S(s2));
    }
  }
  return sum;
}

}  // namespace talmero::lbrf::adjoint
