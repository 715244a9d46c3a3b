// The report of a run that computes a radiation-protection quantity instead
// of the absorbed dose in air: a line after the header naming the quantity
// and its unit, and a dose table whose one dose column holds that quantity in
// Sv per source photon (exposure and R m^2/sr, which have no meaning for it,
// are left out). Absorbed dose in air keeps the classic report unchanged.
#pragma once

#include "core/dose_quantity.h"
#include "text/text_state.h"

namespace talmero {

// ("  Dose quantity: ", A, ", Sv per source photon", /) for the quantities
// other than air dose; nothing for air dose.
void WriteQuantityLine(TextState& text, DoseQuantity quantity);

}  // namespace talmero
