// The Monte Carlo line-beam response of air on a grid of energies, beam angles
// and distances, with the relative statistical error of every value: what the
// simulate step writes and the fit step reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talmero::lbrf {

// value[Index(e, a, x)] is R(E, phi, x) in rad per photon emitted along the
// beam, scattered and secondary photons only, at the reference air density
// 0.0012 g/cm^3 (the unit EvaluateLbrf returns); relativeError the relative
// standard error of that value (0 where the value is exact or not scored).
// `singleScattered` holds the once-scattered part on the same grid.
struct ResponseTable {
  std::vector<double> energies;   // MeV
  std::vector<double> angles;     // degrees
  std::vector<double> distances;  // m
  std::vector<double> value;
  std::vector<double> relativeError;
  std::vector<double> singleScattered;
  std::string provenance;  // one line: seed, histories, date-free description

  std::size_t Index(std::size_t e, std::size_t a, std::size_t x) const {
    return (e * angles.size() + a) * distances.size() + x;
  }
};

// Text file: a provenance line, the three grids, then one line per value.
[[nodiscard]] bool WriteResponseTable(const std::string& path, const ResponseTable& table);
[[nodiscard]] bool ReadResponseTable(const std::string& path, ResponseTable& table);

}  // namespace talmero::lbrf
