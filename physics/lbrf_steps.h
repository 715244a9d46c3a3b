// The arithmetic steps of the three-parameter line-beam response
// approximation. The direct evaluation and the split per-row / per-node
// evaluation both call these, so that they do the same operations in the same
// order and agree to the last bit.
#pragma once

#include <cmath>

#include "physics/lbrf_grid.h"

namespace talmero {

// f = x'^b * exp(a - c * x'): the fitted response at scaled distance x' (m).
inline double LbrfThreeParameterForm(double a, double b, double c, double xScaled) {
  return std::pow(xScaled, b) * std::exp(a - c * xScaled);
}

// t = (E - Ei) / (Ei' - Ei); negative when extrapolating above the last energy.
inline double LbrfEnergyFraction(double E, double Ei, double EiPartner) {
  return (E - Ei) / (EiPartner - Ei);
}

// W = f(i) + t * (f(i') - f(i)): linear in energy, on the values themselves.
inline double InterpolateLbrfInEnergy(double f, double fPartner, double t) {
  return f + t * (fPartner - f);
}

// Lambda = L + (phi - phi_j) * (L' - L) / (phi_j' - phi_j): linear in angle,
// on the logarithms; offset = phi - phi_j, span = phi_j' - phi_j.
inline double InterpolateLbrfInAngle(double L, double LPartner, double offset, double span) {
  return L + offset * (LPartner - L) / span;
}

// R = ((r * r) * E) * exp(Lambda) * kappa, with (r * r) * E formed first.
inline double ScaleLbrf(double rrE, double Lambda) {
  return rrE * std::exp(Lambda) * static_cast<double>(kLbrfKappa);
}

}  // namespace talmero
