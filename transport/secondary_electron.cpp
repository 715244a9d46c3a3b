// The thick-target emission at the electron's starting point (see the header).
#include "transport/secondary_electron.h"

#include "transport/bremsstrahlung.h"

namespace talmero::lbrf {

void StartingPointBremsstrahlung::Emit(const SecondaryElectron& electron, RandomState& r,
                                       std::vector<ElectronEmission>& out) const {
  BremsstrahlungEmission b;
  if (!SampleBremsstrahlung(air_, electron.T, r, b)) {
    return;
  }
  ElectronEmission e;
  e.energy = b.energy;
  e.number = b.number * (electron.material != nullptr ? electron.material->yieldScale : 1.0);
  for (int c = 0; c < 3; ++c) {
    e.axis[c] = electron.direction[c];
  }
  e.b = b.b;
  out.push_back(e);
}

}  // namespace talmero::lbrf
