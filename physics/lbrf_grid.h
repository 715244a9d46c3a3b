// The energy and angle grids at which the line-beam response coefficients are
// tabulated, for the low-energy set (LOWGAM.DAT) and the high-energy set
// (HIGHGAM.DAT). Every value is held to single precision and widened to double
// where it is used (0.7 MeV is used as 0.699999988079071).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace talmero {

inline constexpr std::int32_t kLbrfLowEnergyCount = 15;
inline constexpr std::int32_t kLbrfLowAngleCount = 20;
inline constexpr std::int32_t kLbrfHighEnergyCount = 5;
inline constexpr std::int32_t kLbrfHighAngleCount = 17;

// Energies in MeV.
inline constexpr std::array<float, 15> kLbrfLowEnergies = {
    0.02f, 0.03f, 0.04f, 0.06f, 0.08f, 0.1f, 0.2f, 0.4f, 0.7f, 1.0f, 2.0f, 4.0f, 7.0f, 10.0f, 15.0f,
};
inline constexpr std::array<float, 5> kLbrfHighEnergies = {
    10.0f, 20.0f, 40.0f, 70.0f, 100.0f,
};

// Beam angles in degrees.
inline constexpr std::array<float, 20> kLbrfLowAngles = {
    0.5f,  1.5f,  2.5f,  4.0f,  6.0f,  8.5f,  12.5f,  17.5f,  25.0f,  35.0f,
    45.0f, 55.0f, 65.0f, 75.0f, 85.0f, 95.0f, 110.0f, 130.0f, 150.0f, 170.0f,
};
inline constexpr std::array<float, 17> kLbrfHighAngles = {
    2.0f,  3.5f,  5.0f,  7.5f,  10.0f,  15.0f,  20.0f,  30.0f,  45.0f,
    60.0f, 75.0f, 85.0f, 95.0f, 105.0f, 120.0f, 135.0f, 150.0f,
};

// Overall factor kappa of the approximation, single precision.
inline constexpr float kLbrfKappa = 1.308e-11f;
// Reference air density of the fits, g/cm^3 (double).
inline constexpr double kLbrfReferenceDensity = 0.0012;
// The largest source-detector distance (m, at the reference density) of the
// response data the coefficients were fitted to; beyond it they extrapolate.
inline constexpr double kLbrfLargestScaledDistance = 3000.0;
// Energies up to this (MeV) use the low-energy set, above it the high-energy set.
inline constexpr double kLbrfSetSplit = 15.0;

// The grids of one coefficient set.
struct LbrfSetGrid {
  std::span<const float> energies;
  std::span<const float> angles;
};

// Index 0 is the low-energy set (s = 1), index 1 the high-energy set (s = 2).
inline constexpr std::array<LbrfSetGrid, 2> kLbrfSetGrids = {{
    {kLbrfLowEnergies, kLbrfLowAngles},
    {kLbrfHighEnergies, kLbrfHighAngles},
}};

// 0-based set index for energy E (MeV).
inline constexpr std::int32_t LbrfSetIndex(double E) {
  return E <= kLbrfSetSplit ? 0 : 1;
}

}  // namespace talmero
