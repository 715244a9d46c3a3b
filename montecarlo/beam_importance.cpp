// The line-beam importance (see the header).
//
// Grid: 32 energies log-spaced over the tabulated range, phi every 5
// degrees, 64 distances log-spaced from 10 m to the largest; between nodes
// log R is interpolated linearly, outside the grid it is held at the edge (a
// photon closer than 10 m to a detector counts as 10 m away). A ring's
// response is the mean over the ring point nearest to the photon and six
// points spaced evenly in azimuth from the one straight ahead of it: rough,
// but a smooth function of the photon's state, which is all the window needs.
#include "montecarlo/beam_importance.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace talmero::montecarlo {
namespace {

constexpr int kEnergies = 32;
constexpr int kAngles = 37;
constexpr double kAngleStep = 5.0;  // degrees
constexpr int kDistances = 64;
constexpr double kNearest = 1000.0;  // cm
constexpr int kRingPoints = 6;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSmallest = 1e-300;
constexpr double kUnknown = 1e300;  // a node the model gave no positive response at

struct Bracket {
  int i = 0;
  double f = 0;
};

Bracket Place(double v, double lo, double step, int count) {
  const double t = std::clamp((v - lo) / step, 0.0, static_cast<double>(count - 1));
  const int i = std::min(static_cast<int>(t), count - 2);
  return {i, t - i};
}

}  // namespace

BeamImportance::BeamImportance(const BeamResponse& response, double eMin, double eMax, double xMax,
                               std::vector<ImportanceRow> rows, bool rings)
    : rows_(std::move(rows)), rings_(rings), energies_(kEnergies), angles_(kAngles),
      distances_(kDistances) {
  eMax = std::max(eMax, 1.01 * eMin);
  xMax = std::max(xMax, 2.0 * kNearest);
  logEMin_ = std::log(eMin);
  logEStep_ = (std::log(eMax) - logEMin_) / (kEnergies - 1);
  logXMin_ = std::log(kNearest);
  logXStep_ = (std::log(xMax) - logXMin_) / (kDistances - 1);
  logR_.resize(static_cast<std::size_t>(kEnergies * kAngles * kDistances));
  for (int e = 0; e < kEnergies; ++e) {
    const double E = std::exp(logEMin_ + e * logEStep_);
    for (int a = 0; a < kAngles; ++a) {
      for (int d = 0; d < kDistances; ++d) {
        const double xm = 0.01 * std::exp(logXMin_ + d * logXStep_);
        const double R = response(E, a * kAngleStep, xm);
        logR_[static_cast<std::size_t>((e * kAngles + a) * kDistances + d)] =
            std::isfinite(R) && R > kSmallest ? std::log(R) : kUnknown;
      }
    }
  }
  FillUnknownEnergies();
}

// Where the model gives no positive response at an energy node (outside its
// data), the nearest energy's value at the same angle and distance stands in.
void BeamImportance::FillUnknownEnergies() {
  const double floor = std::log(kSmallest);
  for (int a = 0; a < angles_; ++a) {
    for (int d = 0; d < distances_; ++d) {
      auto at = [&](int e) -> double& {
        return logR_[static_cast<std::size_t>((e * angles_ + a) * distances_ + d)];
      };
      for (int e = 0; e < energies_; ++e) {
        if (at(e) != kUnknown) {
          continue;
        }
        double value = floor;
        for (int step = 1; step < energies_; ++step) {
          if (e - step >= 0 && at(e - step) != kUnknown) {
            value = at(e - step);
            break;
          }
          if (e + step < energies_ && at(e + step) != kUnknown) {
            value = at(e + step);
            break;
          }
        }
        at(e) = value;
      }
    }
  }
}

double BeamImportance::LogResponse(int ie, double fe, double cosPhi, double x) const {
  const double phi = std::acos(std::clamp(cosPhi, -1.0, 1.0)) * (180.0 / kPi);
  const Bracket a = Place(phi, 0.0, kAngleStep, angles_);
  const Bracket d = Place(std::log(std::max(x, kNearest)), logXMin_, logXStep_, distances_);
  auto at = [&](int e, int an, int di) {
    return logR_[static_cast<std::size_t>((e * angles_ + an) * distances_ + di)];
  };
  auto plane = [&](int e) {
    const double lo = at(e, a.i, d.i) + d.f * (at(e, a.i, d.i + 1) - at(e, a.i, d.i));
    const double hi = at(e, a.i + 1, d.i) + d.f * (at(e, a.i + 1, d.i + 1) - at(e, a.i + 1, d.i));
    return lo + a.f * (hi - lo);
  };
  const double p0 = plane(ie);
  return p0 + fe * (plane(ie + 1) - p0);
}

double BeamImportance::Response(double E, double cosPhi, double x) const {
  const Bracket e = Place(std::log(E), logEMin_, logEStep_, energies_);
  return std::exp(LogResponse(e.i, e.f, cosPhi, x));
}

double BeamImportance::At(const double* p, const double* u, double E) const {
  const Bracket e = Place(std::log(E), logEMin_, logEStep_, energies_);
  auto toward = [&](double X, double Y, double Z) {
    const double v[3] = {X - p[0], Y - p[1], Z - p[2]};
    const double L = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double c = L > 0 ? (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / L : 1.0;
    return std::exp(LogResponse(e.i, e.f, c, L));
  };
  double sum = 0;
  if (rings_) {
    const double rho = std::hypot(p[0], p[1]);
    const double cp = rho > 0 ? p[0] / rho : 1.0, sp = rho > 0 ? p[1] / rho : 0.0;
    const double uh = std::hypot(u[0], u[1]);
    const double cu = uh > 0 ? u[0] / uh : cp, su = uh > 0 ? u[1] / uh : sp;
    for (const ImportanceRow& row : rows_) {
      double ring = toward(row.x * cp, row.x * sp, row.z);
      for (int j = 0; j < kRingPoints; ++j) {
        const double t = 2.0 * kPi * j / kRingPoints;
        const double c = cu * std::cos(t) - su * std::sin(t);
        const double s = su * std::cos(t) + cu * std::sin(t);
        ring += toward(row.x * c, row.x * s, row.z);
      }
      sum += row.weight * ring / (kRingPoints + 1);
    }
  } else {
    for (const ImportanceRow& row : rows_) {
      sum += row.weight * toward(row.x, row.y, row.z);
    }
  }
  return std::max(sum, kSmallest);
}

}  // namespace talmero::montecarlo
