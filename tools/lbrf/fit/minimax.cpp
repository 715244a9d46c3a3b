// The discrete exchange algorithm for the Chebyshev fit of ln R by a + b ln x
// - c x (or a + b ln x with c held): solve for the coefficients and the level
// h at which the error alternates on a reference of one point more than the
// coefficients, then exchange the point of largest error into the reference
// keeping the alternation, until no point exceeds the level.
#include "tools/lbrf/fit/minimax.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace talmero::lbrf {

namespace {

constexpr int kMaxExchanges = 200;
// A point's error counts as above the level only by this relative margin:
// rounding leaves the reference's errors equal to a few ulps.
constexpr double kLevelTolerance = 1.0e-10;

// The value fitted by the free coefficients: y - c x when c is held.
double Target(const FitPoint& p, bool cHeld, double cValue) {
  return cHeld ? p.y + cValue * p.x : p.y;
}

double Basis(const FitPoint& p, std::size_t j) {
  return j == 0 ? 1.0 : (j == 1 ? std::log(p.x) : -p.x);
}

// Coefficients (first `m`) and level h (last) that interpolate the target
// with alternating errors +h, -h, ... on the reference.
bool SolveOnReference(const std::vector<FitPoint>& points, const std::vector<std::size_t>& ref,
                      std::size_t m, bool cHeld, double cValue, Eigen::VectorXd& solution) {
  const auto n = static_cast<Eigen::Index>(m + 1);
  Eigen::MatrixXd system(n, n);
  Eigen::VectorXd rhs(n);
  for (Eigen::Index k = 0; k < n; ++k) {
    const FitPoint& p = points[ref[static_cast<std::size_t>(k)]];
    for (std::size_t j = 0; j < m; ++j) {
      system(k, static_cast<Eigen::Index>(j)) = Basis(p, j);
    }
    system(k, n - 1) = (k % 2 == 0) ? 1.0 : -1.0;
    rhs(k) = Target(p, cHeld, cValue);
  }
  Eigen::FullPivLU<Eigen::MatrixXd> lu(system);
  if (!lu.isInvertible()) {
    return false;
  }
  solution = lu.solve(rhs);
  return solution.allFinite();
}

double Residual(const FitPoint& p, const Eigen::VectorXd& s, std::size_t m, bool cHeld,
                double cValue) {
  double fitted = 0.0;
  for (std::size_t j = 0; j < m; ++j) {
    fitted += s(static_cast<Eigen::Index>(j)) * Basis(p, j);
  }
  return Target(p, cHeld, cValue) - fitted;
}

// Puts point `in`, whose error has sign `sign`, into the reference in place of
// the neighbour with the same sign, or shifts the reference when it lies
// outside it with the opposite sign of the end point.
void Exchange(std::vector<std::size_t>& ref, const std::vector<double>& refSigns, std::size_t in,
              double sign) {
  if (in < ref.front()) {
    if (sign == refSigns.front()) {
      ref.front() = in;
    } else {
      ref.pop_back();
      ref.insert(ref.begin(), in);
    }
    return;
  }
  if (in > ref.back()) {
    if (sign == refSigns.back()) {
      ref.back() = in;
    } else {
      ref.erase(ref.begin());
      ref.push_back(in);
    }
    return;
  }
  for (std::size_t k = 0; k + 1 < ref.size(); ++k) {
    if (ref[k] < in && in < ref[k + 1]) {
      (sign == refSigns[k] ? ref[k] : ref[k + 1]) = in;
      return;
    }
  }
}

}  // namespace

MinimaxSolution SolveMinimax(const std::vector<FitPoint>& points, bool cHeld, double cValue) {
  MinimaxSolution result;
  const std::size_t m = cHeld ? 2 : 3;
  if (points.size() < m + 1) {
    return result;
  }
  // The points in ascending distance, so that the reference is ordered.
  std::vector<FitPoint> sorted = points;
  std::sort(sorted.begin(), sorted.end(),
            [](const FitPoint& l, const FitPoint& r) { return l.x < r.x; });
  std::vector<std::size_t> ref;
  for (std::size_t k = 0; k <= m; ++k) {
    ref.push_back(k * (sorted.size() - 1) / m);
  }
  Eigen::VectorXd s;
  for (int iteration = 0; iteration < kMaxExchanges; ++iteration) {
    if (!SolveOnReference(sorted, ref, m, cHeld, cValue, s)) {
      return result;
    }
    const double level = std::fabs(s(static_cast<Eigen::Index>(m)));
    std::size_t worst = 0;
    double worstError = -1.0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const double r = std::fabs(Residual(sorted[i], s, m, cHeld, cValue));
      if (r > worstError) {
        worstError = r;
        worst = i;
      }
    }
    const bool done = worstError <= level * (1.0 + kLevelTolerance) + 1.0e-14 ||
                      std::find(ref.begin(), ref.end(), worst) != ref.end();
    if (done) {
      result.fit.a = s(0);
      result.fit.b = s(1);
      result.fit.c = cHeld ? cValue : s(2);
      result.fit.solved = true;
      result.largestError = worstError;
      return result;
    }
    std::vector<double> refSigns;
    for (std::size_t k : ref) {
      refSigns.push_back(Residual(sorted[k], s, m, cHeld, cValue) >= 0.0 ? 1.0 : -1.0);
    }
    const double sign = Residual(sorted[worst], s, m, cHeld, cValue) >= 0.0 ? 1.0 : -1.0;
    Exchange(ref, refSigns, worst, sign);
  }
  return result;
}

ThreeParameterFit FitThreeParameterFormMinimax(const std::vector<FitPoint>& points,
                                               const CBounds& bounds) {
  const double lower = std::max(0.0, bounds.lower);
  const MinimaxSolution free = SolveMinimax(points, false, 0.0);
  if (!free.fit.solved || (free.fit.c >= lower && free.fit.c <= bounds.upper)) {
    return free.fit;
  }
  // The largest error is convex in (a, b, c): when the free best fit has c
  // outside its bounds, a best bounded fit has c on the nearer bound.
  const bool below = free.fit.c < lower;
  ThreeParameterFit held = SolveMinimax(points, true, below ? lower : bounds.upper).fit;
  held.cAtLowerBound = below;
  held.cAtUpperBound = !below;
  return held;
}

}  // namespace talmero::lbrf
