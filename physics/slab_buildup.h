// The geometric-progression buildup factor of the overhead slab shield, from
// the built-in G-P coefficients interpolated in ln E.
#pragma once

#include <cstdint>

namespace talmero {

struct GpParameters {
  double b = 0;
  double c = 0;
  double a = 0;
  double Xk = 0;
  double d = 0;
};

// B(m, E, t): material index m (1 air .. 5 lead), energy E (MeV), slant
// thickness t (mean free paths). 1 outside the data's range.
double SlabBuildup(std::int32_t m, double E, double t);

// The G-P coefficients of material m interpolated to energy E (the same rule
// SlabBuildup uses), for callers that evaluate many thicknesses at one energy.
GpParameters InterpolateGpParameters(std::int32_t m, double E);

double GpBuildupFactor(const GpParameters& P, double t);
double GpTanhTerm(double t, double Xk);

}  // namespace talmero
