// The silo case: its geometry dialogue or problem-data record, the checks and
// re-entry, the report header, spectrum and dose table.
#pragma once

#include "core/case_result.h"
#include "geometry/case_setup.h"
#include "text/text_state.h"

namespace talmero {

// Runs one case of this geometry with the setup's rowCount dose-table rows:
// the intermediate distances and the final distance Xd. Reads the geometry
// from the problem data file when entryMode is kDataFile, from the keyboard
// otherwise; writes the report and its console copy through text. Returns the computed case (its
// geometry and every table row at full precision; caseNumber is left to the caller) to the case
// loop, or throws the orderly stop (a refused data-file geometry) or IoFailure.
CaseResult RunSiloCase(TextState& text, const CaseSetup& setup);

}  // namespace talmero
