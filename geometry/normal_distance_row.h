// The dose-table row of the wall and building cases, where the detector is
// placed by its distance X along the containment's normal: X, the
// source-detector distance and the doses, printed and kept for the tables.
#pragma once

#include "core/case_data.h"
#include "core/case_result.h"
#include "text/text_state.h"

namespace talmero {

// Prints the row at X (m) with source-detector distance S (m) and dose (rad per
// source photon), with the exposure in R for the air dose, and records the same
// values in computed.
void WriteNormalDistanceRow(TextState& text, const CaseData& caseData, double X, double S,
                            double dose, DoseRow& computed);

// The rule under the last row of the table.
void WriteNormalDistanceClosingRule(TextState& text);

}  // namespace talmero
