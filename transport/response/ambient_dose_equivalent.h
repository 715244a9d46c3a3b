// Ambient dose equivalent per photon fluence, H*(10)/Phi, over the whole
// energy range of the generator. ICRP 74 tabulates it from 0.01 to 10 MeV
// only; above 10 MeV it is carried on with the ICRP 116 effective dose of
// isotropic irradiation at the ratio the two have at 10 MeV.
#pragma once

#include "transport/response/conversion_coefficients.h"

namespace talmero::lbrf {

// H*(10)/Phi, in the unit of the tables (pSv cm^2).
//
// Why that extension: from 5 to 10 MeV the ICRP 74 H*(10) stays at a fixed
// multiple of the ICRP 116 E_ISO (1.314, 1.304, 1.301, 1.300 at 5, 6, 8,
// 10 MeV), while its ratio to E_AP still rises (1.16 to 1.25) and its ratio
// to air kerma would follow a kerma that grows with E where the absorbed dose
// at depth does not (no charged-particle equilibrium at 10 mm). Held at the
// 10 MeV ratio (25.6 / 19.7), H*(10) stays above the effective dose of all
// six ICRP 116 geometries up to 100 MeV, as an operational quantity should.
class AmbientDoseEquivalent {
public:
  AmbientDoseEquivalent(ConversionCoefficients icrp74, ConversionCoefficients effectiveIso);

  double At(double E) const;

  // Where ICRP 74 ends and the extension takes over (MeV), and its ratio.
  double ExtensionStart() const {
    return icrp74_.LastEnergy();
  }
  double ExtensionRatio() const {
    return ratio_;
  }

private:
  ConversionCoefficients icrp74_;
  ConversionCoefficients effectiveIso_;
  double ratio_;
};

}  // namespace talmero::lbrf
