// Mass attenuation coefficients mu/rho (cm^2/g) of air and the four shield
// materials, by photon energy (MeV). Energies are held to single precision
// (0.1 MeV is 0.10000000149011612); mu/rho values are the decimals as given,
// in double precision. Lead carries its absorption edges as pairs of equal
// energies, the value just below the edge first.
#pragma once

#include <array>
#include <cstdint>

namespace talmero {

// One row of the shared grid of air, water, concrete and iron.
struct SharedAttenuationRow {
  float energy;
  double air;
  double water;
  double concrete;
  double iron;
};

inline constexpr std::array<SharedAttenuationRow, 25> kSharedAttenuationRows = {{
    // E (MeV)  air       water     concrete  iron
    {0.01f, 5.016, 5.223, 26.19, 169},           {0.015f, 1.581, 1.639, 8.185, 56.56},
    {0.02f, 0.7643, 0.7958, 3.605, 25.46},       {0.03f, 0.3501, 0.3718, 1.202, 8.109},
    {0.04f, 0.2471, 0.2668, 0.607, 3.601},       {0.05f, 0.2073, 0.2262, 0.3918, 1.944},
    {0.06f, 0.1871, 0.2055, 0.2943, 1.197},      {0.08f, 0.1661, 0.1835, 0.2119, 0.5918},
    {0.1f, 0.1541, 0.1707, 0.1781, 0.3701},      {0.15f, 0.1356, 0.1504, 0.1433, 0.196},
    {0.2f, 0.1234, 0.137, 0.127, 0.1458},        {0.3f, 0.1068, 0.1187, 0.1082, 0.1098},
    {0.4f, 0.09548, 0.1061, 0.09629, 0.09398},   {0.5f, 0.08712, 0.09687, 0.08767, 0.08413},
    {0.6f, 0.08056, 0.08957, 0.08098, 0.07703},  {0.8f, 0.07075, 0.07866, 0.07103, 0.06698},
    {1.0f, 0.06359, 0.0707, 0.06381, 0.05994},   {1.5f, 0.05176, 0.05755, 0.05197, 0.04883},
    {2.0f, 0.04447, 0.0494, 0.04482, 0.04265},   {3.0f, 0.03581, 0.03969, 0.03654, 0.03622},
    {4.0f, 0.03079, 0.03403, 0.03189, 0.03311},  {5.0f, 0.02751, 0.03031, 0.02895, 0.03146},
    {6.0f, 0.02523, 0.02771, 0.02696, 0.03057},  {8.0f, 0.02225, 0.02429, 0.0245, 0.02991},
    {10.0f, 0.02045, 0.02219, 0.02311, 0.02994},
}};

struct AttenuationPair {
  float energy = 0.0f;
  double muRho = 0.0;
};

inline constexpr std::array<AttenuationPair, 33> kLeadAttenuation = {{
    {0.01f, 130.6},    {0.01304f, 61},  // L3 edge: below
    {0.01304f, 158},                    //          above
    {0.015f, 111.6},   {0.0152f, 107},  // L2 edge: below
    {0.0152f, 148},                     //          above
    {0.015861f, 132},                   // L1 edge: below
    {0.015861f, 153},                   //          above
    {0.02f, 86.36},    {0.03f, 30.32},    {0.04f, 14.36},  {0.05f, 8.041},  {0.06f, 5.02},
    {0.08f, 2.419},    {0.088004f, 1.61},  // K edge: below
    {0.088004f, 7.38},                     //         above
    {0.1f, 5.55},      {0.15f, 2.014},    {0.2f, 0.9985},  {0.3f, 0.4026},  {0.4f, 0.2323},
    {0.5f, 0.1613},    {0.6f, 0.1248},    {0.8f, 0.08869}, {1.0f, 0.07103}, {1.5f, 0.05222},
    {2.0f, 0.04607},   {3.0f, 0.04234},   {4.0f, 0.04197}, {5.0f, 0.04272}, {6.0f, 0.04391},
    {8.0f, 0.04675},   {10.0f, 0.04972},
}};

// The column of one material: its count n(m) and room for 33 pairs; the
// pairs after the count are (0, 0).
struct AttenuationColumn {
  std::int32_t count = 0;
  std::array<AttenuationPair, 33> pairs{};
};

// Indexed by MaterialIndex - 1: air, water, concrete, iron, lead.
using AttenuationTable = std::array<AttenuationColumn, 5>;

constexpr AttenuationTable MakeAttenuationTable() {
  AttenuationTable table{};
  for (std::size_t k = 0; k < kSharedAttenuationRows.size(); ++k) {
    const SharedAttenuationRow& row = kSharedAttenuationRows[k];
    table[0].pairs[k] = {row.energy, row.air};
    table[1].pairs[k] = {row.energy, row.water};
    table[2].pairs[k] = {row.energy, row.concrete};
    table[3].pairs[k] = {row.energy, row.iron};
  }
  for (std::size_t m = 0; m < 4; ++m) {
    table[m].count = static_cast<std::int32_t>(kSharedAttenuationRows.size());
  }
  table[4].count = static_cast<std::int32_t>(kLeadAttenuation.size());
  table[4].pairs = kLeadAttenuation;
  return table;
}

inline constexpr AttenuationTable kAttenuationTable = MakeAttenuationTable();

}  // namespace talmero
