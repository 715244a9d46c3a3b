// Householder QR solve of the weighted three-column design [1, ln x, -x]
// (two columns when c is held on its lower bound). Columns are scaled to unit norm first,
// and the solution unscaled after, so that the triangular solve sees columns of
// comparable size.
#include "tools/lbrf/fit/least_squares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace talmero::lbrf {

namespace {

constexpr std::size_t kMaxColumns = 3;

// Weighted design rows sqrt(w) [1, ln x, -x] (the first `columns` of them)
// and right-hand side sqrt(w) y.
struct WeightedSystem {
  std::size_t columns = kMaxColumns;
  std::vector<std::array<double, kMaxColumns>> rows;
  std::vector<double> rhs;
};

// With two columns c is held at cFixed: the right-hand side becomes y + cFixed x.
WeightedSystem BuildWeightedSystem(const std::vector<FitPoint>& points, std::size_t columns,
                                   double cFixed) {
  WeightedSystem system;
  system.columns = columns;
  for (const FitPoint& p : points) {
    const double s = std::max(p.relativeError, kRelativeErrorFloor);
    const double root = 1.0 / s;
    system.rows.push_back({root, root * std::log(p.x), columns > 2 ? -root * p.x : 0.0});
    system.rhs.push_back(root * (columns > 2 ? p.y : p.y + cFixed * p.x));
  }
  return system;
}

// Scales every column to unit Euclidean norm; returns the scale factors.
std::array<double, kMaxColumns> NormaliseColumns(WeightedSystem& system) {
  std::array<double, kMaxColumns> scale{1.0, 1.0, 1.0};
  for (std::size_t k = 0; k < system.columns; ++k) {
    double sum = 0.0;
    for (const auto& row : system.rows) {
      sum += row[k] * row[k];
    }
    scale[k] = sum > 0.0 ? std::sqrt(sum) : 1.0;
    for (auto& row : system.rows) {
      row[k] /= scale[k];
    }
  }
  return scale;
}

// Householder triangularisation in place, applied to the right-hand side as
// well; returns false when a column has no component left (rank deficiency).
bool Triangularise(WeightedSystem& system) {
  const std::size_t n = system.rows.size();
  for (std::size_t k = 0; k < system.columns; ++k) {
    double norm = 0.0;
    for (std::size_t i = k; i < n; ++i) {
      norm += system.rows[i][k] * system.rows[i][k];
    }
    norm = std::sqrt(norm);
    if (norm < 1.0e-10) {
      return false;
    }
    const double alpha = system.rows[k][k] > 0.0 ? -norm : norm;
    // Householder vector v = column - alpha e_k, kept in a scratch array.
    std::vector<double> v(n - k);
    for (std::size_t i = k; i < n; ++i) {
      v[i - k] = system.rows[i][k];
    }
    v[0] -= alpha;
    double vv = 0.0;
    for (double vi : v) {
      vv += vi * vi;
    }
    if (vv == 0.0) {
      continue;
    }
    for (std::size_t j = k; j < system.columns; ++j) {
      double dot = 0.0;
      for (std::size_t i = k; i < n; ++i) {
        dot += v[i - k] * system.rows[i][j];
      }
      const double f = 2.0 * dot / vv;
      for (std::size_t i = k; i < n; ++i) {
        system.rows[i][j] -= f * v[i - k];
      }
    }
    double dot = 0.0;
    for (std::size_t i = k; i < n; ++i) {
      dot += v[i - k] * system.rhs[i];
    }
    const double f = 2.0 * dot / vv;
    for (std::size_t i = k; i < n; ++i) {
      system.rhs[i] -= f * v[i - k];
    }
  }
  return true;
}

// Least-squares solution of the coefficients a, b and c, or of a and b with c
// held at cFixed (columns 2); false for too few points or a rank-deficient design.
bool SolveWeighted(const std::vector<FitPoint>& points, std::size_t columns, double cFixed,
                   std::array<double, kMaxColumns>& solution) {
  if (points.size() < columns) {
    return false;
  }
  WeightedSystem system = BuildWeightedSystem(points, columns, cFixed);
  const std::array<double, kMaxColumns> scale = NormaliseColumns(system);
  if (!Triangularise(system)) {
    return false;
  }
  std::array<double, kMaxColumns> z{};
  for (std::size_t k = columns; k-- > 0;) {
    double sum = system.rhs[k];
    for (std::size_t j = k + 1; j < columns; ++j) {
      sum -= system.rows[k][j] * z[j];
    }
    z[k] = sum / system.rows[k][k];
  }
  for (std::size_t k = 0; k < kMaxColumns; ++k) {
    solution[k] = k < columns ? z[k] / scale[k] : cFixed;
  }
  return std::isfinite(solution[0]) && std::isfinite(solution[1]) && std::isfinite(solution[2]);
}

}  // namespace

ThreeParameterFit FitThreeParameterForm(const std::vector<FitPoint>& points, double cLowerBound) {
  ThreeParameterFit fit;
  const double bound = std::max(0.0, cLowerBound);
  std::array<double, kMaxColumns> solution{};
  if (!SolveWeighted(points, 3, 0.0, solution)) {
    return fit;
  }
  if (solution[2] < bound) {
    fit.cAtLowerBound = true;
    if (!SolveWeighted(points, 2, bound, solution)) {
      return fit;
    }
  }
  fit.a = solution[0];
  fit.b = solution[1];
  fit.c = solution[2];
  fit.solved = true;
  return fit;
}

double ThreeParameterExponent(const ThreeParameterFit& fit, double x) {
  return fit.a + fit.b * std::log(x) - fit.c * x;
}

}  // namespace talmero::lbrf
