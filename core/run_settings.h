// The settings of a whole run, apart from the cases: the dose quantity every
// dose table holds and, given an activity, the source photons per hour that
// turn doses per photon into dose rates in the machine-readable tables and the
// plot. The command line sets them once; every case of the run shares them.
#pragma once

#include <optional>

#include "core/dose_quantity.h"

namespace talmero {

struct RunSettings {
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::optional<double> photonsPerHour;
};

}  // namespace talmero
