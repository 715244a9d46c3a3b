// The synthetic coefficient fixtures of tests/fixtures, loaded once for the
// in-process tests and the benchmarks of the dose kernels and integrations.
#pragma once

#include "loaders/lbrf_table_file.h"

namespace talmero::testing {

inline const LbrfTables& FixtureTables() {
  static const LbrfTables tables = LoadLbrfTables(TALMERO_FIXTURE_DIR);
  return tables;
}

}  // namespace talmero::testing
