/*
 * Writes one report line naming the run's dose quantity and its unit, or returns before any output
 * for air dose.
 */
#include "geometry/quantity_report.h"

#include <string_view>

#include "text/layout.h"
#include "text/report_pair.h"

namespace talmero {

void WriteQuantityLine(TextState& text, DoseQuantity quantity) {
  if (quantity == DoseQuantity::kAirDose) {
    return;
  }
  static const Layout kLine =
      ParseLayout(R"~(("  Dose quantity: ", A, ", Sv per source photon", /))~");
  WriteReport(text, kLine, {QuantityDescription(quantity)});
}

}  // namespace talmero
