// The synthetic coefficient fixtures of tests/fixtures, loaded once for the
// in-process tests of the dose integrations.
#pragma once

#include <filesystem>

#include "physics/lbrf_tables.h"

namespace talmero::testing {

inline const LbrfTables& FixtureTables() {
  static const LbrfTables tables = [] {
    LbrfTables loaded;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TALMERO_SOURCE_DIR) / "tests/fixtures");
    LoadLbrfTables(loaded);
    std::filesystem::current_path(here);
    return loaded;
  }();
  return tables;
}

}  // namespace talmero::testing
