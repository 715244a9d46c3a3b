// Evaluation of a tabulated line-beam response set (see the header for the
// interpolation and the rules at its edges).
#include "physics/tabulated_response.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "physics/lbrf_grid.h"

namespace talmero {
namespace {

constexpr double kNoValue = -std::numeric_limits<double>::infinity();
constexpr double kSmallestAngle = 1e-3;  // degrees: the floor of phi below the first node

// Lagrange weights at u of the four nodes g[first .. first + 3].
void LagrangeWeights(const std::vector<double>& g, std::int32_t first, double u, NodeStencil& s) {
  s.first = first;
  s.count = 4;
  for (std::int32_t a = 0; a < 4; ++a) {
    double w = 1.0;
    for (std::int32_t b = 0; b < 4; ++b) {
      if (b != a) {
        w *= (u - g[first + b]) / (g[first + a] - g[first + b]);
      }
    }
    s.w[a] = w;
  }
}

// Linear weights at t (fraction from node j to node j + 1).
NodeStencil LinearStencil(std::int32_t j, double t) {
  NodeStencil s;
  s.first = j;
  s.count = 2;
  s.w[0] = 1.0 - t;
  s.w[1] = t;
  return s;
}

// How ln R continues beyond the last node: linearly in the grid's variable,
// or linearly in its exponential (x' itself for the ln x' grid).
enum class Beyond { kLinear, kLinearInExp };

// The stencil at u in the increasing grid g; positive(k) tells whether node k
// holds a value. Inside, the bracketing nodes j, j + 1 must both hold one;
// the four-point stencil is centred on the bracket where it can be and moves
// to any window of four positive nodes that holds the bracket, else the
// stencil is linear between the two.
template <typename Positive>
NodeStencil StencilAt(const std::vector<double>& g, double u, Beyond beyond,
                      const Positive& positive) {
  const auto n = static_cast<std::int32_t>(g.size());
  if (u <= g[0] || u >= g[n - 1]) {
    const bool low = u <= g[0];
    const std::int32_t j = low ? 0 : n - 2;
    if (!positive(j) || !positive(j + 1)) {
      return {};
    }
    if (!low && beyond == Beyond::kLinearInExp) {
      const double e0 = std::exp(g[j]), e1 = std::exp(g[j + 1]);
      return LinearStencil(j, (std::exp(u) - e0) / (e1 - e0));
    }
    return LinearStencil(j, (u - g[j]) / (g[j + 1] - g[j]));
  }
  const std::int32_t j =
      static_cast<std::int32_t>(std::upper_bound(g.begin(), g.end(), u) - g.begin()) - 1;
  if (!positive(j) || !positive(j + 1)) {
    return {};
  }
  if (n >= 4) {
    const std::int32_t centred = std::clamp(j - 1, 0, n - 4);
    for (const std::int32_t first : {centred, j, j - 2}) {
      if (first < 0 || first > n - 4 || first + 3 < j + 1 || first > j) {
        continue;
      }
      if (positive(first) && positive(first + 1) && positive(first + 2) && positive(first + 3)) {
        NodeStencil s;
        LagrangeWeights(g, first, u, s);
        return s;
      }
    }
  }
  return LinearStencil(j, (u - g[j]) / (g[j + 1] - g[j]));
}

double Combine(const NodeStencil& s, const double* values, std::size_t stride) {
  double v = 0.0;
  for (std::int32_t k = 0; k < s.count; ++k) {
    v += s.w[k] * values[static_cast<std::size_t>(s.first + k) * stride];
  }
  return v;
}

}  // namespace

TabulatedResponse::TabulatedResponse(TabulatedResponseTable table) : table_(std::move(table)) {
  for (double E : table_.energies) {
    lnE_.push_back(std::log(E));
  }
  for (double phi : table_.angles) {
    lnPhi_.push_back(std::log(std::max(phi, kSmallestAngle)));
  }
  for (double x : table_.distances) {
    lnX_.push_back(std::log(x));
  }
  lnR_.reserve(table_.value.size());
  for (double R : table_.value) {
    lnR_.push_back(R > 0.0 ? std::log(R) : kNoValue);
  }
  // The set holds 0 where it has no value: beyond 30 mean free paths of the
  // node's energy, and where the solution was negative. Each line of
  // distances is continued beyond its last positive node by ln R linear in
  // x' through the last two (the exponential fall of its far end); a zero
  // between positive nodes takes ln R linear in ln x' between them.
  const std::size_t nX = table_.distances.size();
  for (std::size_t line = 0; line * nX < lnR_.size(); ++line) {
    double* L = &lnR_[line * nX];
    std::size_t last = nX;
    for (std::size_t k = nX; k-- > 0;) {
      if (L[k] != kNoValue) {
        last = k;
        break;
      }
    }
    if (last == nX || last == 0 || L[last - 1] == kNoValue) {
      continue;
    }
    const double perMetre =
        (L[last] - L[last - 1]) / (table_.distances[last] - table_.distances[last - 1]);
    for (std::size_t k = last + 1; k < nX; ++k) {
      L[k] = L[last] + perMetre * (table_.distances[k] - table_.distances[last]);
    }
    for (std::size_t k = 1; k < last; ++k) {
      if (L[k] == kNoValue && L[k - 1] != kNoValue) {
        std::size_t next = k + 1;
        while (L[next] == kNoValue) {
          ++next;
        }
        const double t = (lnX_[k] - lnX_[k - 1]) / (lnX_[next] - lnX_[k - 1]);
        L[k] = L[k - 1] + t * (L[next] - L[k - 1]);
      }
    }
  }
}

TabulatedRowGroup TabulatedResponse::PrepareRow(double E, double x, double rho) const {
  const std::size_t nE = table_.energies.size();
  const std::size_t nA = table_.angles.size();
  const std::size_t nX = table_.distances.size();
  const double r = rho / kLbrfReferenceDensity;
  const double xScaled = x * r;
  TabulatedRowGroup row;
  row.rr = r * r;
  row.L.assign(nA, 0.0);
  row.defined.assign(nA, 0);
  if (!(xScaled > 0.0) || !(E > 0.0)) {
    return row;
  }
  const double u = std::log(xScaled);
  // The distance stencil of each energy line (its zeros are its own), then
  // the energy stencil over the lines that have a value at x'.
  auto lineStencil = [&](std::size_t e) {
    const double* line = &lnR_[table_.Index(e, 0, 0)];
    return StencilAt(lnX_, u, Beyond::kLinearInExp, [&](std::int32_t k) {
      // A node holds a value when every angle of it does.
      for (std::size_t a = 0; a < nA; ++a) {
        if (line[a * nX + static_cast<std::size_t>(k)] == kNoValue) {
          return false;
        }
      }
      return true;
    });
  };
  std::vector<NodeStencil> distance(nE);
  std::vector<char> known(nE, 0);
  auto distanceOf = [&](std::size_t e) -> const NodeStencil& {
    if (!known[e]) {
      distance[e] = lineStencil(e);
      known[e] = 1;
    }
    return distance[e];
  };
  const NodeStencil energy = StencilAt(lnE_, std::log(E), Beyond::kLinear, [&](std::int32_t e) {
    return distanceOf(static_cast<std::size_t>(e)).count > 0;
  });
  if (energy.count == 0) {
    return row;
  }
  for (std::size_t a = 0; a < nA; ++a) {
    double L = 0.0;
    for (std::int32_t k = 0; k < energy.count; ++k) {
      const auto e = static_cast<std::size_t>(energy.first + k);
      L += energy.w[k] * Combine(distanceOf(e), &lnR_[table_.Index(e, a, 0)], 1);
    }
    row.L[a] = L;
    row.defined[a] = 1;
  }
  return row;
}

TabulatedNodeAngle TabulatedResponse::PrepareAngle(double phi) const {
  TabulatedNodeAngle node;
  const double u = std::log(std::max(phi, kSmallestAngle));
  node.angle = StencilAt(lnPhi_, u, Beyond::kLinear, [](std::int32_t) { return true; });
  if (phi > table_.angles.back()) {  // beyond the last node: linear in phi itself
    const std::size_t n = table_.angles.size();
    const double a0 = table_.angles[n - 2], a1 = table_.angles[n - 1];
    node.angle = LinearStencil(static_cast<std::int32_t>(n - 2), (phi - a0) / (a1 - a0));
  }
  return node;
}

double TabulatedResponse::ErrorEstimate(double E, double phi, double x, double rho) const {
  const double xScaled = x * rho / kLbrfReferenceDensity;
  auto bracket = [](const std::vector<double>& g, double v) {
    const auto k = static_cast<std::size_t>(std::upper_bound(g.begin(), g.end(), v) - g.begin());
    const std::size_t lower = k == 0 ? 0 : std::min(k - 1, g.size() - 2);
    return lower;
  };
  const std::size_t e = bracket(table_.energies, E);
  const std::size_t a = bracket(table_.angles, phi);
  const std::size_t k = bracket(table_.distances, xScaled);
  double largest = 0.0;
  for (std::size_t de = 0; de < 2; ++de) {
    for (std::size_t da = 0; da < 2; ++da) {
      for (std::size_t dk = 0; dk < 2; ++dk) {
        largest = std::max(largest, table_.relativeError[table_.Index(e + de, a + da, k + dk)]);
      }
    }
  }
  return largest;
}

}  // namespace talmero
