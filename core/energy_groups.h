// The source spectrum of a case: up to 99 energy groups, each a mid-energy
// Emid (MeV) and a frequency, used in the order they were entered.
#pragma once

#include <cstdint>

namespace talmero {

// emid[k] and frequency[k] hold group k+1; groups 1..groupCount are used.
struct Spectrum {
  std::int32_t groupCount = 0;
  double emid[100] = {};
  double frequency[100] = {};
};

}  // namespace talmero
