// Direct evaluation of the line-beam response: the set chosen by energy, the
// energy and angle brackets, the three-parameter form at the four grid points,
// linear interpolation in energy on the values and in angle on their logarithms.
#include "physics/lbrf.h"

#include <cmath>

#include "physics/grid_bracket.h"
#include "physics/lbrf_grid.h"
#include "physics/lbrf_steps.h"

namespace talmero {

double EvaluateLbrf(const LbrfTables& tables, double E, double phi, double x, double rho) {
  const std::int32_t s = LbrfSetIndex(E);
  const LbrfSetGrid& grid = kLbrfSetGrids[s];

  // Density ratio and the distance in air of reference density with the same
  // mass thickness.
  const double r = rho / kLbrfReferenceDensity;
  const double xScaled = x * r;
  // The power x'^b is undefined at and below zero distance.
  if (!(xScaled > 0.0)) {
    return 0.0;
  }

  const GridBracket ei = FindGridBracket(grid.energies, E);
  const GridBracket aj = FindGridBracket(grid.angles, phi);
  const std::int32_t i = ei.lower;
  const std::int32_t ip = ei.partner;
  const std::int32_t j = aj.lower;
  const std::int32_t jp = aj.partner;

  const auto& a = tables.a[s];
  const auto& b = tables.b[s];
  const auto& c = tables.c[s];
  const double fij = LbrfThreeParameterForm(a[i][j], b[i][j], c[i][j], xScaled);
  const double fipj = LbrfThreeParameterForm(a[ip][j], b[ip][j], c[ip][j], xScaled);
  const double fijp = LbrfThreeParameterForm(a[i][jp], b[i][jp], c[i][jp], xScaled);
  const double fipjp = LbrfThreeParameterForm(a[ip][jp], b[ip][jp], c[ip][jp], xScaled);

  const double t = LbrfEnergyFraction(E, grid.energies[i], grid.energies[ip]);
  const double W = InterpolateLbrfInEnergy(fij, fipj, t);
  const double WPartner = InterpolateLbrfInEnergy(fijp, fipjp, t);
  // Energy extrapolation far outside the grid can leave no positive value to
  // take the logarithm of.
  if (!(W > 0.0) || !(WPartner > 0.0)) {
    return 0.0;
  }
  const double L = std::log(W);
  const double LPartner = std::log(WPartner);

  const double phiJ = grid.angles[j];
  const double phiJPartner = grid.angles[jp];
  const double Lambda = InterpolateLbrfInAngle(L, LPartner, phi - phiJ, phiJPartner - phiJ);
  return ScaleLbrf((r * r) * E, Lambda);
}

}  // namespace talmero
