// The building case: its geometry dialogue or problem-data record, the checks and
// re-entry, the report header, spectrum and dose table.
#pragma once

#include <cstdint>

#include "core/case_data.h"
#include "core/case_result.h"
#include "core/entry_mode.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// Runs one case of this geometry with rowCount dose-table rows: the
// intermediate distances and the final distance Xd. Reads the geometry from
// the problem data file when entryMode is kDataFile, from the keyboard
// otherwise. Returns the computed case (its geometry and every table row at
// full precision; caseNumber is left to the caller) to the case loop, or
// ends the run itself through the orderly stop.
CaseResult RunBuildingCase(const CaseData& caseData, std::int32_t rowCount, const GaussRule& rule,
                           const LbrfTables& tables, EntryMode entryMode);

}  // namespace talmero
