// Weighted least-squares fit of the three-parameter line-beam form
// ln(R / (kappa E)) = a + b ln x - c x to a set of distances. The problem is
// linear in (a, b, c); it is solved by a Householder QR factorisation (Eigen)
// of the weighted, column-scaled design matrix, which stays well conditioned
// although ln x and x span very different ranges.
#pragma once

#include <limits>
#include <vector>

namespace talmero::lbrf {

// One distance of the fit: x in m, y = ln(R / (kappa E)) and the relative
// standard error of R, which is the standard error of y to first order.
struct FitPoint {
  double x = 0.0;
  double y = 0.0;
  double relativeError = 0.0;
};

struct ThreeParameterFit {
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  bool solved = false;         // false for fewer than three points or a rank-deficient design
  bool cAtLowerBound = false;  // the unconstrained c was below the bound: refitted with c on it
  bool cAtUpperBound = false;  // the unconstrained c was above the bound: refitted with c on it
};

// The interval c is held in; c >= 0 always (a scattered response is
// attenuated, never growing exponentially with distance).
inline constexpr double kNoUpperBound = std::numeric_limits<double>::infinity();
struct CBounds {
  double lower = 0.0;
  double upper = kNoUpperBound;
};

// How the relative standard error s of a value becomes its standard error in
// the fit: raised to a floor (the fit that follows the simulated values), or
// combined in quadrature with the form's own model error (the fit for use,
// sigma^2 = s^2 + 5%^2).
enum class FitWeighting { kFlooredError, kModelErrorInQuadrature };
inline constexpr double kModelRelativeError = 0.05;

// Relative errors below this floor are raised to it before they become weights.
// The form follows the response to a few per cent at best; without the floor
// the near-exact values close to the source (where single scattering, computed
// by quadrature, dominates) would pin the fit there at the cost of the far end.
inline constexpr double kRelativeErrorFloor = 1.0e-2;

// Minimises sum_i w_i (y_i - a - b ln x_i + c x_i)^2 with w_i = 1 / s_i^2,
// s_i = max(relativeError_i, kRelativeErrorFloor), subject to c >= cLowerBound
// (at least 0: the scattered response is attenuated and never grows
// exponentially with distance). When the unconstrained minimum has c below the
// bound, the constrained one lies on it, and a, b are refitted with c held there.
[[nodiscard]] ThreeParameterFit FitThreeParameterForm(const std::vector<FitPoint>& points,
                                                      double cLowerBound = 0.0);

// The same with the weighting chosen and c held inside `bounds`.
[[nodiscard]] ThreeParameterFit FitThreeParameterForm(const std::vector<FitPoint>& points,
                                                      FitWeighting weighting,
                                                      const CBounds& bounds);

// The weighted least-squares coefficients, c free or held at cValue; not
// solved for too few points or a rank-deficient design.
[[nodiscard]] ThreeParameterFit SolveWeightedLeastSquares(const std::vector<FitPoint>& points,
                                                          FitWeighting weighting, bool cHeld,
                                                          double cValue);

// The fitted form's exponent at x: a + b ln x - c x.
[[nodiscard]] double ThreeParameterExponent(const ThreeParameterFit& fit, double x);

}  // namespace talmero::lbrf
