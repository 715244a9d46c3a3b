// The phi weight of a source's directions and the piecewise Gauss-Legendre
// rule over it. Next to a cone's edge psi0 grows as the square root of the
// distance to the edge; on the pieces that touch an edge phi = edge + u^2 h
// makes the integrand smooth in u.
#include "tools/lbrf/fit/direction_integral.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/gauss_rule.h"

namespace talmero::lbrf {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr int kGaussOrder = 16;

// The range of phi (degrees) where the weight is not zero.
void Support(const SourceGeometry& geometry, double& lower, double& upper) {
  if (!geometry.cone) {
    lower = 0.0;
    upper = 180.0;
    return;
  }
  lower = 90.0 - geometry.halfAngle;
  upper = 90.0 + geometry.halfAngle;
}

// Integral over [from, to] by the Gauss rule; `edgeAtFrom` / `edgeAtTo` take
// out a square-root behaviour at that end.
double IntegratePiece(const std::function<double(double)>& f, double from, double to,
                      bool edgeAtFrom, bool edgeAtTo, const GaussRule& rule) {
  const double width = to - from;
  double sum = 0.0;
  for (int k = 0; k < rule.order; ++k) {
    const double u = 0.5 * (rule.x[k] + 1.0);  // in [0, 1]
    const double w = 0.5 * rule.w[k];
    if (edgeAtFrom && !edgeAtTo) {
      sum += w * f(from + width * u * u) * 2.0 * u;
    } else if (edgeAtTo && !edgeAtFrom) {
      sum += w * f(to - width * u * u) * 2.0 * u;
    } else if (edgeAtFrom && edgeAtTo) {
      // Both ends at an edge: split at the middle.
      const double middle = 0.5 * (from + to);
      sum += 0.5 * w *
             (f(from + 0.5 * width * u * u) + f(middle + 0.5 * width - 0.5 * width * u * u)) * 2.0 *
             u;
    } else {
      sum += w * f(from + width * u);
    }
  }
  return sum * width;
}

}  // namespace

SourceGeometry PointSource() {
  return {false, 180.0, "isotropic point source"};
}

SourceGeometry UpwardCone(double halfAngleDegrees) {
  char name[64];
  std::snprintf(name, sizeof name, "upward cone, %g degrees", halfAngleDegrees);
  return {true, halfAngleDegrees, name};
}

double DirectionWeight(const SourceGeometry& geometry, double phiDegrees) {
  const double sinPhi = std::sin(phiDegrees * kDegree);
  if (!geometry.cone) {
    return 0.5 * sinPhi;
  }
  if (!(sinPhi > 0.0)) {
    return 0.0;
  }
  const double cosine = std::cos(geometry.halfAngle * kDegree) / sinPhi;
  if (cosine >= 1.0) {
    return 0.0;
  }
  const double psi0 = cosine <= -1.0 ? kPi : std::acos(cosine);
  return sinPhi * psi0 / (2.0 * kPi);
}

double IntegrateOverDirections(const std::function<double(double)>& R,
                               const SourceGeometry& geometry,
                               const std::vector<double>& breakpoints) {
  double lower = 0.0, upper = 0.0;
  Support(geometry, lower, upper);
  std::vector<double> cuts = {lower, upper};
  for (double b : breakpoints) {
    if (b > lower && b < upper) {
      cuts.push_back(b);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  GaussRule rule;
  MakeGaussRule(kGaussOrder, rule);
  const auto weighted = [&](double phi) { return R(phi) * DirectionWeight(geometry, phi); };
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const bool edgeAtFrom = geometry.cone && k == 0;
    const bool edgeAtTo = geometry.cone && k + 2 == cuts.size();
    sum += IntegratePiece(weighted, cuts[k], cuts[k + 1], edgeAtFrom, edgeAtTo, rule);
  }
  return sum * kDegree;
}

}  // namespace talmero::lbrf
