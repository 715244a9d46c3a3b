// The dose-table row of the wall and building cases.
#include "geometry/normal_distance_row.h"

#include "geometry/case_steps.h"
#include "text/layout.h"
#include "text/report_pair.h"

namespace talmero {

void WriteNormalDistanceRow(TextState& text, const CaseData& caseData, double X, double S,
                            double dose, DoseRow& computed) {
  static const Layout kRow = ParseLayout("(2F12.1, 2X, 2(1P, E13.4))");
  static const Layout kQuantityRow = ParseLayout("(2F12.1, 2X, 1P, E13.4)");
  // A dose of 2e-15 rad gives 2.29e-15 R; the product is used only for air dose.
  const double DR = dose * kRoentgenPerRad;
  if (caseData.quantity == DoseQuantity::kAirDose) {
    WriteReport(text, kRow, {X, S, dose, DR});
  } else {
    WriteReport(text, kQuantityRow, {X, S, dose});
  }
  computed.x = X;
  computed.distance = S;
  // The factor 100 turns metres into centimetres, giving g/cm^2: 1000 m at 0.0012 g/cm^3 is 120.
  computed.massDistance = S * caseData.airDensity * 100;
  computed.dosePerPhoton = dose;
  // For other quantities exposureR is left as the caller passed it.
  if (caseData.quantity == DoseQuantity::kAirDose) {
    computed.exposureR = DR;
  }
}

void WriteNormalDistanceClosingRule(TextState& text) {
  static const Layout kRule = ParseLayout(R"~((2X, 53("-")))~");
  WriteReport(text, kRule);
}

}  // namespace talmero
