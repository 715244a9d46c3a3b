// Writes a coefficient file in the layout the program reads: for each energy a
// label line, then one record per beam angle holding the angle and the fitted
// a, b, c. Coefficients are written with nine significant digits, and the fit
// report is computed from the values as written, so the report describes the
// shipped file and not an unrounded copy of it.
#pragma once

#include <string>
#include <vector>

#include "physics/lbrf_tables.h"
#include "tools/lbrf/fit/coefficient_sets.h"
#include "tools/lbrf/fit/grid_fit.h"

namespace talmero::lbrf {

// The decimal text of one coefficient, e.g. "  -1.23456789E-03" (16 wide).
[[nodiscard]] std::string FormatCoefficient(double value);

// The value the program reads back from FormatCoefficient(value).
[[nodiscard]] double RoundToWritten(double value);

// The text of the whole file for `set`; `fits` holds the set's grid points in
// energy-major order (energy index, then angle index).
[[nodiscard]] std::string CoefficientFileText(const CoefficientSet& set,
                                              const std::vector<GridPointFit>& fits);

[[nodiscard]] bool WriteCoefficientFile(const std::string& path, const CoefficientSet& set,
                                        const std::vector<GridPointFit>& fits);

// Reads LOWGAM.DAT and HIGHGAM.DAT from `folder` into the program's tables
// (the values the program's loader reads from them); false when a file is
// missing or short. For the checks of written files outside the program.
[[nodiscard]] bool ReadCoefficientFiles(const std::string& folder, LbrfTables& tables);

}  // namespace talmero::lbrf
