// Mass fractions of the Monte Carlo mode's materials (see the header).
#include "transport/material_compositions.h"

#include <cstdio>

#include "transport/air_data.h"

namespace talmero::lbrf {

// Supplies the element mixtures that the material tables are built from. Each function returns a
// fresh composition, with mass fractions written as constants except for air, whose shares are
// copied from kDryAir at the caller's density. CompositionByName picks one of them from a text
// name. The atomic number in each share also selects the element's data file through the name
// built here, so 8 gives MDATX3.008.
std::string XcomFileName(int Z) {
  char name[16];
  std::snprintf(name, sizeof name, "MDATX3.%03d", Z);
  return name;
}

MaterialComposition DryAirComposition(double density) {
  MaterialComposition air{"air", density, {}};
  for (const AirElement& e : kDryAir) {
    air.elements.push_back({e.Z, e.massFraction});
  }
  return air;
}

MaterialComposition OrdinaryConcreteComposition() {
  // Hubbell and Seltzer, NISTIR 5632, Table 2, "Concrete, Ordinary" (sums to 0.999999).
  return {"concrete",
          2.30,
          {
              {1, 0.022100},
              {6, 0.002484},
              {8, 0.574930},
              {11, 0.015208},
              {12, 0.001266},
              {13, 0.019953},
              {14, 0.304627},
              {19, 0.010045},
              {20, 0.042951},
              {26, 0.006435},
          }};
}

MaterialComposition WaterComposition() {
  return {"water", 1.00, {{1, 0.111894}, {8, 0.888106}}};
}

MaterialComposition IronComposition() {
  return {"iron", 7.874, {{26, 1.0}}};
}

MaterialComposition LeadComposition() {
  return {"lead", 11.35, {{82, 1.0}}};
}

// Silicon, for example, is 0.75 * 28.085501 / 60.084301 = 0.350576, and the four fractions sum to
// 1.
MaterialComposition SoilComposition() {
  // 0.75 SiO2 + 0.15 Al2O3 + 0.10 H2O by mass, atomic weights H 1.0079,
  // O 15.9994, Al 26.981541, Si 28.085501.
  return {"soil", 1.6, {{1, 0.011189}, {8, 0.558847}, {13, 0.079388}, {14, 0.350576}}};
}

// Matching is exact and case-sensitive; an unknown name leaves `out` untouched.
bool CompositionByName(const std::string& name, MaterialComposition& out) {
  if (name == "concrete") {
    out = OrdinaryConcreteComposition();
  } else if (name == "water") {
    out = WaterComposition();
  } else if (name == "iron") {
    out = IronComposition();
  } else if (name == "lead") {
    out = LeadComposition();
  } else if (name == "soil") {
    out = SoilComposition();
  } else if (name == "air") {
    // A caller needing another air density must call DryAirComposition itself.
    out = DryAirComposition(0.0012);
  } else {
    return false;
  }
  return true;
}

}  // namespace talmero::lbrf
