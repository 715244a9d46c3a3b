// The materials the Monte Carlo mode puts around the source: walls, ground,
// overhead slab shields and the air, each a mass-fraction mixture of elements
// whose XCOM cross sections are in the data folder, with its density.
#pragma once

#include <string>
#include <vector>

namespace talmero::lbrf {

struct ElementShare {
  int Z = 0;
  double massFraction = 0;
};

struct MaterialComposition {
  std::string name;
  double density = 0;  // g/cm^3
  std::vector<ElementShare> elements;
};

// XCOM file of element Z in the data folder: MDATX3.NNN.
std::string XcomFileName(int Z);

// Dry air near sea level (Hubbell and Seltzer, NISTIR 5632, Table 2), at the
// density `density`.
MaterialComposition DryAirComposition(double density);
// Ordinary concrete (Hubbell and Seltzer, NISTIR 5632, Table 2), 2.30 g/cm^3.
MaterialComposition OrdinaryConcreteComposition();
// Water, H2O from the XCOM atomic weights, 1.00 g/cm^3.
MaterialComposition WaterComposition();
// Iron, 7.874 g/cm^3.
MaterialComposition IronComposition();
// Lead, 11.35 g/cm^3.
MaterialComposition LeadComposition();
// Soil: 75 % SiO2, 15 % Al2O3 and 10 % H2O by mass (element fractions from
// the XCOM atomic weights), 1.6 g/cm^3.
MaterialComposition SoilComposition();

// The composition named "concrete", "water", "iron", "lead", "soil" or
// "air"; false for any other name.
[[nodiscard]] bool CompositionByName(const std::string& name, MaterialComposition& out);

}  // namespace talmero::lbrf
