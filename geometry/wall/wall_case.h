// The wall case: its geometry dialogue or problem-data record, the checks and
// re-entry, the report header, spectrum and dose table.
#pragma once

#include "core/case_data.h"
#include "core/case_result.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

// Runs one case of this geometry. Air density, Gauss order and row count are
// those of caseData (rowCount already holds the number of table rows). Reads
// the geometry from the problem data file when entryMode is kDataFile, from
// the keyboard otherwise. Returns the computed case (its geometry and every
// table row at full precision; caseNumber is left to the caller) to the case
// loop, or ends the run itself through the orderly stop.
CaseResult RunWallCase(CaseData& caseData, const GaussRule& rule, const LbrfTables& tables,
                       std::int32_t entryMode);

}  // namespace talmero
