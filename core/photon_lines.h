// The photon emissions of radionuclides: for each nuclide of the library its
// half-life, the daughters counted with it in equilibrium, and its gamma,
// X-ray and annihilation lines with their yields per decay of the nuclide.
#pragma once

#include <string>
#include <vector>

namespace talmero {

enum class EmissionType {
  kGamma,         // G
  kXRay,          // X
  kAnnihilation,  // AQ
};

struct PhotonLine {
  std::string member;  // the chain member that emits it (the nuclide or a daughter)
  EmissionType type = EmissionType::kGamma;
  double energy = 0;  // MeV
  double yield = 0;   // photons per decay of the library nuclide
};

struct Nuclide {
  std::string name;      // "Co-60"
  std::string halfLife;  // as the library writes it ("5.2713 y")
  double halfLifeSeconds = 0;
  std::string members;  // the chain members and their activity per source activity
  std::vector<PhotonLine> lines;
};

struct NuclideLibrary {
  std::string file;  // where it was read from
  std::vector<Nuclide> nuclides;
};

}  // namespace talmero
