// The line-beam response of air tabulated on a grid of source energies, beam
// angles and distances, as a value: what the tabulated response model
// evaluates and what its set files hold. Reading and writing the files is the
// loaders' and the generator's work; the physics takes the table as it is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/dose_quantity.h"

namespace talmero {

// value[Index(e, a, x)] is R(E, phi, x) at the reference air density
// 0.0012 g/cm^3 in the quantity's unit per source photon emitted along the beam
// (rad for the air dose, Sv otherwise; the unit EvaluateLbrf returns), scattered
// and secondary photons only; relativeError is the table's own error estimate
// of that value. Grids increase strictly; energies in MeV, angles in degrees
// (between the beam and the source-detector line), distances in m.
struct TabulatedResponseTable {
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::vector<double> energies;
  std::vector<double> angles;
  std::vector<double> distances;
  std::vector<double> value;
  std::vector<double> relativeError;
  std::string provenance;  // how the solution was made: method, discretisation, data
  std::string command;     // the generator command that makes the set, options included
  std::string dataCommit;  // the commit of the cross-section data it was made from

  [[nodiscard]] std::size_t Index(std::size_t e, std::size_t a, std::size_t x) const {
    return (e * angles.size() + a) * distances.size() + x;
  }
};

}  // namespace talmero
