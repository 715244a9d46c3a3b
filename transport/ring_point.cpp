// Scored ring points and the tube mean of 1/L^2 (see the header).
//
// Tube mean. With polar coordinates (s, theta) about the circle in the
// meridian plane, rho = R + s cos(theta) and d = s, the volume integral of
// g over the tube is
//   2 pi * integral (R + s cos theta) / sqrt(s^2 + 4 R^2 + 4 R s cos theta) ds dtheta
// (the 1/s of g cancels against the area element s ds dtheta) and the
// volume is 2 pi * integral (R + s cos theta) s ds dtheta, both over the disk
// s < a cut at the axis (rho >= 0) when R < a. In units of a the mean is
// G(R / a) / a^2; G is tabulated once, log-spaced in R / a, from 2-D
// Gauss-Legendre quadrature of the two smooth integrands.
#include "transport/ring_point.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "transport/ring_detectors.h"

namespace talmero::lbrf {
namespace {

constexpr int kOrder = 48;

struct GaussLegendre {
  std::array<double, kOrder> node{}, weight{};  // on [0, 1]
};

// Nodes and weights of the kOrder-point rule by Newton's method on the
// Legendre polynomial.
GaussLegendre MakeGaussLegendre() {
  GaussLegendre rule;
  for (int i = 0; i < kOrder; ++i) {
    double x = std::cos(kPi * (i + 0.75) / (kOrder + 0.5));
    double dp = 1;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1, p1 = x;
      for (int n = 2; n <= kOrder; ++n) {
        const double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
        p0 = p1;
        p1 = p2;
      }
      dp = kOrder * (x * p1 - p0) / (x * x - 1);
      const double step = p1 / dp;
      x -= step;
      if (std::fabs(step) < 1e-16) {
        break;
      }
    }
    rule.node[i] = 0.5 * (1 - x);
    rule.weight[i] = 1.0 / ((1 - x * x) * dp * dp);  // half of 2 / ((1 - x^2) P'^2)
  }
  return rule;
}

// G(t): the tube mean times a^2 for R = t a.
double TubeMeanInUnits(double t, const GaussLegendre& rule) {
  double integral = 0, volume = 0;
  // Over theta in [0, thetaMax] (the disk is symmetric in theta), at radius s.
  auto ring = [&](double s, double ds) {
    const double thetaMax = s <= t ? kPi : std::acos(-t / s);
    for (int j = 0; j < kOrder; ++j) {
      const double theta = thetaMax * rule.node[j];
      const double w = 2.0 * thetaMax * rule.weight[j] * ds;
      const double c = std::cos(theta);
      const double rho = t + s * c;
      integral += w * rho / std::sqrt(s * s + 4.0 * t * t + 4.0 * t * s * c);
      volume += w * rho * s;
    }
  };
  const double inner = std::min(t, 1.0);
  for (int i = 0; i < kOrder; ++i) {
    ring(inner * rule.node[i], inner * rule.weight[i]);
  }
  if (t < 1.0) {
    // s = t + (1 - t) u^2 smooths the edge of the cut at s = t.
    for (int i = 0; i < kOrder; ++i) {
      const double u = rule.node[i];
      ring(t + (1.0 - t) * u * u, 2.0 * (1.0 - t) * u * rule.weight[i]);
    }
  }
  return integral / volume;
}

constexpr double kTableLowest = 1e-4;  // R / a below: a point (G = 3)
constexpr double kTableHighest = 1e4;  // above: G = 1 / t
constexpr int kTablePerDecade = 64;

struct TubeTable {
  double lnLowest = 0, step = 0;
  std::vector<double> lnG;
};

TubeTable MakeTubeTable() {
  const GaussLegendre rule = MakeGaussLegendre();
  TubeTable table;
  table.lnLowest = std::log(kTableLowest);
  table.step = std::log(10.0) / kTablePerDecade;
  const int count =
      static_cast<int>(std::lround(std::log10(kTableHighest / kTableLowest))) * kTablePerDecade + 1;
  for (int k = 0; k < count; ++k) {
    table.lnG.push_back(std::log(TubeMeanInUnits(std::exp(table.lnLowest + k * table.step), rule)));
  }
  return table;
}

double TubeMeanInUnits(double t) {
  static const TubeTable table = MakeTubeTable();
  const int last = static_cast<int>(table.lnG.size()) - 1;
  if (t <= kTableLowest) {
    return std::exp(table.lnG.front());
  }
  if (t >= kTableHighest) {
    return std::exp(table.lnG.back()) * kTableHighest / t;
  }
  const double u = (std::log(t) - table.lnLowest) / table.step;
  const int k = std::clamp(static_cast<int>(u), 0, last - 1);
  const double f = u - k;
  return std::exp((1.0 - f) * table.lnG[k] + f * table.lnG[k + 1]);
}

}  // namespace

RingQuery MakeRingQuery(const double* q, RandomState& r) {
  RingQuery query;
  query.q = q;
  const double psi = 2.0 * kPi * UniformRandom(r);
  query.cosShared = std::cos(psi);
  query.sinShared = std::sin(psi);
  query.rho = std::sqrt(q[0] * q[0] + q[1] * q[1]);
  query.azimuth = std::atan2(q[1], q[0]);
  return query;
}

double RingDistance2(const RingQuery& query, double R, double Z) {
  const double dr = query.rho - R;
  const double dz = Z - query.q[2];
  return dr * dr + dz * dz;
}

namespace {

// A point of the tube about the circle (R, Z) in q's meridian plane, drawn
// with density proportional to the ring mean of 1/L^2, g: in the polar
// coordinates (s, theta) of the header comment that density is proportional
// to (R + s cos theta) / sqrt(s^2 + 4 R^2 + 4 R s cos theta), at most 1, so s
// and theta are drawn uniformly and kept with that probability.
void DrawTubePoint(const RingQuery& query, double R, double Z, double a, RandomState& r,
                   double* point, double& s2, double& rho) {
  for (;;) {
    const double s = a * UniformRandom(r);
    const double theta = 2.0 * kPi * UniformRandom(r);
    const double c = std::cos(theta);
    rho = R + s * c;
    const double keep = rho / std::sqrt(s * s + 4.0 * R * R + 4.0 * R * s * c);
    if (rho >= 0 && UniformRandom(r) < keep) {
      s2 = s * s;
      const double cq = query.rho > 0 ? query.q[0] / query.rho : 1.0;
      const double sq = query.rho > 0 ? query.q[1] / query.rho : 0.0;
      point[0] = rho * cq;
      point[1] = rho * sq;
      point[2] = Z + s * std::sin(theta);
      return;
    }
  }
}

}  // namespace

RingPoint ScoredRingPoint(const RingQuery& query, double R, double Z, double d2, double a2,
                          RandomState& r) {
  const bool inTube = d2 < a2;
  RingPoint point;
  // Where the score is taken from: q itself, or inside the tube a point drawn
  // in proportion to g (the tube mean then stands for g exactly, attenuation
  // and angular density included, wherever the collision density is even
  // across the tube).
  double from[3] = {query.q[0], query.q[1], query.q[2]};
  double rho = query.rho;
  double fromD2 = d2;
  if (inTube) {
    DrawTubePoint(query, R, Z, std::sqrt(a2), r, from, fromD2, rho);
    for (int c = 0; c < 3; ++c) {
      point.shift[c] = from[c] - query.q[c];
    }
  }
  const double B = 4.0 * rho * R;
  point.v[2] = Z - from[2];
  if (inTube || B > 3.0 * d2) {
    // Azimuth offset delta from the point's own with density proportional to
    // 1/L^2 = 1/(d^2 + B sin^2(delta/2)): tan(delta/2) = sqrt(d^2/(d^2 + B)) tan(theta'),
    // theta' uniform.
    const double d2Drawn = std::max(fromD2, 1e-24 * a2);
    const double t = std::sqrt(d2Drawn / (d2Drawn + B)) * std::tan(kPi * (UniformRandom(r) - 0.5));
    const double angle = query.azimuth + 2.0 * std::atan(t);
    point.v[0] = R * std::cos(angle) - from[0];
    point.v[1] = R * std::sin(angle) - from[1];
    point.L2 = point.v[0] * point.v[0] + point.v[1] * point.v[1] + point.v[2] * point.v[2];
    point.g = inTube ? TubeMeanInverseSquare(R, std::sqrt(a2)) : 1.0 / std::sqrt(d2 * (d2 + B));
  } else {
    point.v[0] = R * query.cosShared - from[0];
    point.v[1] = R * query.sinShared - from[1];
    point.L2 = point.v[0] * point.v[0] + point.v[1] * point.v[1] + point.v[2] * point.v[2];
    point.g = 1.0 / point.L2;  // outside the tube L >= d >= a
  }
  return point;
}

double TubeMeanInverseSquare(double ringRadius, double tubeRadius) {
  return TubeMeanInUnits(ringRadius / tubeRadius) / (tubeRadius * tubeRadius);
}

}  // namespace talmero::lbrf
