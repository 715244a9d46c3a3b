// Minimax (Chebyshev) fit of the three-parameter line-beam form: the (a, b, c)
// that make the largest |ln R_fit - ln R| over the distances used as small as
// it can be. The functions 1, ln x and x form a Chebyshev system on x > 0 (a
// combination of them has at most two zeros there), so the best fit is the
// one whose error alternates in sign at four distances with equal size, and
// the exchange algorithm finds it.
#pragma once

#include <vector>

#include "tools/lbrf/fit/least_squares.h"

namespace talmero::lbrf {

// Minimises max_i |y_i - a - b ln x_i + c x_i| subject to bounds.lower <= c <=
// bounds.upper (and c >= 0). The relative errors of the points are not used:
// the points given are the ones precise enough to fit. Not solved for fewer
// than four points (three when the bound holds c).
[[nodiscard]] ThreeParameterFit FitThreeParameterFormMinimax(const std::vector<FitPoint>& points,
                                                             const CBounds& bounds = {});

// The best minimax coefficients with c free or held at cValue, and the
// largest |error| of ln R they leave over the points.
struct MinimaxSolution {
  ThreeParameterFit fit;
  double largestError = 0.0;
};
[[nodiscard]] MinimaxSolution SolveMinimax(const std::vector<FitPoint>& points, bool cHeld,
                                           double cValue);

}  // namespace talmero::lbrf
