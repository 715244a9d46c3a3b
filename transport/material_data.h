// Photon interaction data of any material of the Monte Carlo mode (walls,
// ground, shields), tabulated on the fine energy grid of the air tables so
// that one energy lookup serves every material: the XCOM partial cross
// sections combined by mass fraction, the scattering tables of the mixture
// and the factor that carries the air's electron radiation yield over to it.
#pragma once

#include <string>
#include <vector>

#include "transport/air_data.h"
#include "transport/material_compositions.h"
#include "transport/scattering.h"

namespace talmero::lbrf {

struct MaterialData {
  std::string name;
  double density = 0;  // g/cm^3
  // Mass coefficients (cm^2/g) on the nodes of the air tables.
  std::vector<double> coherent, incoherent, photoelectric, pair, total;
  ScatteringData scattering;
  // Radiation yield of the secondary electrons relative to dry air: the
  // thick-target yield grows about in proportion to Z, so the ratio of the
  // electron-weighted mean atomic numbers sum(w Z^2/A) / sum(w Z/A).
  double yieldScale = 1;
};

// Reads the XCOM file of every element of `composition` from `folder` and
// tabulates the mixture on the nodes of `grid`; false, with `error` naming
// the file, when one cannot be read.
[[nodiscard]] bool LoadMaterialData(const std::string& folder,
                                    const MaterialComposition& composition, const AirData& grid,
                                    MaterialData& material, std::string& error);

// Dry air's own tables (already loaded) as a material of density `density`.
MaterialData AirMaterial(const AirData& air, const ScatteringData& scattering, double density);

}  // namespace talmero::lbrf
