// Weighted least-squares solve of the design [1, ln x, -x] (two columns when c
// is held on a bound) by Eigen's Householder QR with column pivoting. Columns
// are scaled to unit norm first and the solution unscaled after, so that the
// factorisation sees columns of comparable size although ln x and x span very
// different ranges.
#include "tools/lbrf/fit/least_squares.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace talmero::lbrf {

namespace {

// Smallest pivot, relative to the largest, below which the scaled design
// counts as rank deficient.
constexpr double kRankThreshold = 1.0e-10;

double StandardError(const FitPoint& p, FitWeighting weighting) {
  if (weighting == FitWeighting::kModelErrorInQuadrature) {
    return std::hypot(p.relativeError, kModelRelativeError);
  }
  return std::max(p.relativeError, kRelativeErrorFloor);
}

}  // namespace

ThreeParameterFit SolveWeightedLeastSquares(const std::vector<FitPoint>& points,
                                            FitWeighting weighting, bool cHeld, double cValue) {
  ThreeParameterFit fit;
  const Eigen::Index columns = cHeld ? 2 : 3;
  const auto rows = static_cast<Eigen::Index>(points.size());
  if (rows < columns) {
    return fit;
  }
  Eigen::MatrixXd design(rows, columns);
  Eigen::VectorXd rhs(rows);
  for (Eigen::Index i = 0; i < rows; ++i) {
    const FitPoint& p = points[static_cast<std::size_t>(i)];
    const double root = 1.0 / StandardError(p, weighting);
    design(i, 0) = root;
    design(i, 1) = root * std::log(p.x);
    if (cHeld) {
      rhs(i) = root * (p.y + cValue * p.x);
    } else {
      design(i, 2) = -root * p.x;
      rhs(i) = root * p.y;
    }
  }
  const Eigen::VectorXd scale = design.colwise().norm().transpose();
  for (Eigen::Index k = 0; k < columns; ++k) {
    if (!(scale(k) > 0.0)) {
      return fit;
    }
    design.col(k) /= scale(k);
  }
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
  qr.setThreshold(kRankThreshold);
  if (qr.rank() < columns) {
    return fit;
  }
  const Eigen::VectorXd z = qr.solve(rhs);
  fit.a = z(0) / scale(0);
  fit.b = z(1) / scale(1);
  fit.c = cHeld ? cValue : z(2) / scale(2);
  fit.solved = std::isfinite(fit.a) && std::isfinite(fit.b) && std::isfinite(fit.c);
  return fit;
}

ThreeParameterFit FitThreeParameterForm(const std::vector<FitPoint>& points, double cLowerBound) {
  return FitThreeParameterForm(points, FitWeighting::kFlooredError, {cLowerBound, kNoUpperBound});
}

ThreeParameterFit FitThreeParameterForm(const std::vector<FitPoint>& points, FitWeighting weighting,
                                        const CBounds& bounds) {
  const double lower = std::max(0.0, bounds.lower);
  const ThreeParameterFit free = SolveWeightedLeastSquares(points, weighting, false, 0.0);
  if (!free.solved || (free.c >= lower && free.c <= bounds.upper)) {
    return free;
  }
  // The sum of squares is convex in (a, b, c): when the free minimum has c
  // outside its bounds, the bounded minimum has c on the nearer bound.
  const bool below = free.c < lower;
  ThreeParameterFit held =
      SolveWeightedLeastSquares(points, weighting, true, below ? lower : bounds.upper);
  held.cAtLowerBound = below;
  held.cAtUpperBound = !below;
  return held;
}

double ThreeParameterExponent(const ThreeParameterFit& fit, double x) {
  return fit.a + fit.b * std::log(x) - fit.c * x;
}

}  // namespace talmero::lbrf
