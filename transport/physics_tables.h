// Everything the transport looks up, built once per run: the dry-air
// interaction data on the fine energy grid and the scattering tables.
#pragma once

#include <string>

#include "transport/air_data.h"
#include "transport/scattering.h"

namespace talmero::lbrf {

// Energy range of the fine grid (MeV) and its density.
inline constexpr double kTableMinEnergy = 0.005;
inline constexpr double kTableMaxEnergy = 120.0;
inline constexpr int kTableNodesPerDecade = 200;

struct PhysicsTables {
  AirData air;
  ScatteringData scattering;
  double density = 0.0012;  // g/cm^3
};

[[nodiscard]] inline bool BuildPhysicsTables(const std::string& dataFolder, double density,
                                             PhysicsTables& tables, std::string& error) {
  if (!LoadAirData(dataFolder, kTableMinEnergy, kTableMaxEnergy, kTableNodesPerDecade, tables.air,
                   error)) {
    return false;
  }
  BuildScatteringData(tables.air, tables.scattering);
  tables.density = density;
  return true;
}

}  // namespace talmero::lbrf
