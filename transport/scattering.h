// Angular distributions of photon scattering in dry air: incoherent scattering
// (Klein-Nishina times the incoherent scattering function S) and coherent
// scattering (Thomson times the squared atomic form factor F^2), with S and F^2
// the atom-fraction-weighted sums over the elements of air, tabulated once from
// xraylib. The same densities serve the samplers and the next-event estimator,
// so the two stay consistent.
#pragma once

#include <cmath>
#include <vector>

#include "transport/air_data.h"
#include "transport/cosine_quadrature.h"
#include "transport/material_compositions.h"
#include "transport/random.h"

namespace talmero::lbrf {

// hc in keV Angstrom: the momentum-transfer variable of xraylib is
// x = sin(theta/2) / lambda = E[keV] sin(theta/2) / 12.39842.
inline constexpr double kHcKevAngstrom = 12.398419843320026;

struct ScatteringData {
  // S(x) and F(x)^2 per mean atom of air on x = 0, dx, 2 dx ... (1/Angstrom).
  double dx = 0;
  std::vector<double> incoherentFunction;  // S
  std::vector<double> formFactorSquared;   // F^2
  double meanZ = 0;                        // limit of S at large x
  // Coherent sampler: cumulative of the cell bound of F^2 over t = x^2.
  std::vector<double> coherentBound, coherentCumulative;
  // Normalisation of each density over cos(theta), on the air data's energy nodes.
  std::vector<double> incoherentNorm, coherentNorm;

  double S(double x) const;
  double F2(double x) const;
};

// Tabulates S and F^2 of dry air from xraylib and the normalisations on the nodes of `air`.
void BuildScatteringData(const AirData& air, ScatteringData& data);
// The same for any mixture of elements by mass fraction, on the nodes of `grid`.
void BuildMixtureScatteringData(const std::vector<ElementShare>& elements, const AirData& grid,
                                ScatteringData& data);

// Energy ratio E'/E of incoherent scattering by the angle with cosine mu.
inline double ComptonEnergyRatio(double alpha, double mu) {
  return 1.0 / (1.0 + alpha * (1.0 - mu));
}

// Momentum-transfer variable x (1/Angstrom) for energy E (MeV) and cosine mu.
inline double MomentumTransfer(double E, double mu) {
  const double s2 = 0.5 * (1.0 - mu);
  return 1e3 * E / kHcKevAngstrom * std::sqrt(s2 > 0 ? s2 : 0.0);
}

// Probability densities per unit cos(theta), normalised over [-1, 1]; `norm`
// is the node-interpolated normalisation for the photon's energy.
double IncoherentDensity(const ScatteringData& d, double E, double mu, double norm);
double CoherentDensity(const ScatteringData& d, double E, double mu, double norm);

// Samplers, each returning cos(theta).
// Incoherent: Kahn's rejection method for Klein-Nishina, then rejection on S(x)/Z.
double SampleIncoherentCosine(const ScatteringData& d, double E, RandomState& r);
// Coherent: F^2 sampled over t = x^2 from a piecewise-constant bound (inverse of
// its cumulative), then rejection on F^2/bound and on (1 + mu^2)/2.
double SampleCoherentCosine(const ScatteringData& d, double E, RandomState& r);

}  // namespace talmero::lbrf
