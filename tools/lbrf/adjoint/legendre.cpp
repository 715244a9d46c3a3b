// Gauss-Legendre rules (see the header).
#include "legendre.h"

#include <algorithm>

#include "transport/graded_panels.h"

namespace talmero::lbrf::adjoint {
namespace {

// Computes Gauss-Legendre rules of a given order by root finding, and composite rules that repeat
// a fixed 8-point rule over panels. GradedGauss walks from a to b and AddPanel appends each
// panel's points, so earlier panels are kept.
constexpr double kPi = 3.14159265358979323846;

void AddPanel(double a, double b, Quadrature& q) {
  const double mid = 0.5 * (a + b);
  const double half = 0.5 * (b - a);
  for (int k = 3; k >= 0; --k) {
    q.x.push_back(mid - half * kGauss8Node[k]);
    q.w.push_back(half * kGauss8Weight[k]);
  }
  for (int k = 0; k < 4; ++k) {
    q.x.push_back(mid + half * kGauss8Node[k]);
    q.w.push_back(half * kGauss8Weight[k]);
  }
}

}  // namespace

GaussRule GaussLegendre(int n) {
  GaussRule rule;
  rule.node.assign(static_cast<std::size_t>(n), 0.0);
  rule.weight.assign(static_cast<std::size_t>(n), 0.0);
  // Roots come in pairs of opposite sign, so half of them suffice. For odd n the middle slot is
  // simply written twice.
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double x = std::cos(kPi * (i + 0.75) / (n + 0.5));
    double dp = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1.0, p1 = x;
      for (int l = 2; l <= n; ++l) {
        const double p2 = ((2.0 * l - 1.0) * x * p1 - (l - 1.0) * p0) / l;
        p0 = p1;
        p1 = p2;
      }
      // After the recurrence p1 is P_n and p0 is P_(n-1), which together give the derivative.
      dp = n * (x * p1 - p0) / (x * x - 1.0);
      const double step = p1 / dp;
      x -= step;
      if (std::fabs(step) < 1e-16) {
        break;
      }
    }
    const double w = 2.0 / ((1.0 - x * x) * dp * dp);
    rule.node[static_cast<std::size_t>(i)] = -x;
    rule.node[static_cast<std::size_t>(n - 1 - i)] = x;
    rule.weight[static_cast<std::size_t>(i)] = w;
    rule.weight[static_cast<std::size_t>(n - 1 - i)] = w;
  }
  return rule;
}

Quadrature GradedGauss(double a, double b, double firstWidth, double maxWidth) {
  Quadrature q;
  double edge = a;
  double width = std::min(firstWidth, maxWidth);
  while (edge < b) {
    // Widths 0.1 growing to at most 0.2 on [0, 1] give edges 0, 0.1, 0.26, 0.46, 0.66, 0.86 and 1.
    // firstWidth must be positive or the loop never advances.
    const double next = std::min(b, edge + width);
    AddPanel(edge, next, q);
    edge = next;
    width = std::min(1.6 * width, maxWidth);
  }
  return q;
}

}  // namespace talmero::lbrf::adjoint
