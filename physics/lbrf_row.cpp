// Building the per-row-and-group and the per-node parts of the split
// line-beam response evaluation, with the grid brackets, the three-parameter
// form and the energy interpolation that EvaluateLbrf uses.
#include "physics/lbrf_row.h"

#include <cmath>

#include "physics/grid_bracket.h"

namespace talmero {

LbrfRowGroup MakeLbrfRowGroup(const LbrfTables& tables, double E, double x, double rho) {
  LbrfRowGroup row;
  const std::int32_t s = LbrfSetIndex(E);
  const LbrfSetGrid& grid = kLbrfSetGrids[s];
  const GridBracket ei = FindGridBracket(grid.energies, E);
  row.set = s;
  row.i = ei.lower;
  row.iPartner = ei.partner;
  row.r = rho / kLbrfReferenceDensity;
  row.xScaled = x * row.r;
  row.rrE = (row.r * row.r) * E;
  row.t = LbrfEnergyFraction(E, grid.energies[row.i], grid.energies[row.iPartner]);
  // The power x'^b is undefined at and below zero distance: no column is.
  if (!(row.xScaled > 0.0)) {
    return row;
  }

  const auto& a = tables.a[s];
  const auto& b = tables.b[s];
  const auto& c = tables.c[s];
  const std::int32_t i = row.i;
  const std::int32_t ip = row.iPartner;
  const auto columns = static_cast<std::int32_t>(grid.angles.size());
  for (std::int32_t j = 0; j < columns; ++j) {
    const double f = LbrfThreeParameterForm(a[i][j], b[i][j], c[i][j], row.xScaled);
    const double fPartner = LbrfThreeParameterForm(a[ip][j], b[ip][j], c[ip][j], row.xScaled);
    const double W = InterpolateLbrfInEnergy(f, fPartner, row.t);
    row.W[j] = W;
    if (W > 0.0) {
      row.L[j] = std::log(W);
      row.defined[j] = true;
    }
  }
  return row;
}

LbrfNodeAngle MakeLbrfNodeAngle(double phi) {
  LbrfNodeAngle node;
  for (std::size_t s = 0; s < node.set.size(); ++s) {
    const std::span<const float> angles = kLbrfSetGrids[s].angles;
    const GridBracket aj = FindGridBracket(angles, phi);
    const double phiJ = angles[aj.lower];
    const double phiJPartner = angles[aj.partner];
    node.set[s] = {aj.lower, aj.partner, phi - phiJ, phiJPartner - phiJ};
  }
  return node;
}

}  // namespace talmero
