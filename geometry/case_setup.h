// What a case driver runs one case from: the case record as the user gave it,
// its number of dose-table rows, its Gauss rule, the coefficient tables and
// where its geometry comes from.
#pragma once

#include <cstdint>

#include "core/case_data.h"
#include "core/entry_mode.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"

namespace talmero {

struct CaseSetup {
  const CaseData& caseData;
  std::int32_t rowCount;  // the intermediate distances and the final distance Xd
  const GaussRule& rule;
  const LbrfTables& tables;
  EntryMode entryMode;  // the geometry comes from the problem data file or the keyboard
};

}  // namespace talmero
