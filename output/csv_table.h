// The dose tables of a run as CSV (RFC 4180: comma-separated, a text field
// quoted when it holds a comma, a quote or a line end, LF line ends). One
// header line, then one line per dose-table row of every case, in the order
// the report prints them. Numbers are written at full double precision (the
// shortest text that reads back as the same double); a value the report does
// not have for the case's geometry is an empty field.
//
// Columns: case, title, geometry, row, x_m, distance_m, mass_distance_g_cm2,
// dose_rad_per_photon, dose_R_per_photon, dose_R_m2_per_sr, warnings (the
// row's warning names separated by ';'). Another quantity has one dose column
// named after it; with an activity the doses may be per decay and a rate
// column named for its unit follows them (output/dose_rate.h).
#pragma once

#include <span>
#include <string>

#include "core/case_result.h"

namespace talmero {

[[nodiscard]] std::string CsvTable(std::span<const CaseResult> cases);

// The table in pieces, for a file written case by case: the header line of a
// run's quantity and activity, then each case's lines. CsvTable is the
// header (of its first case's settings) followed by every case's lines. With
// `monteCarlo` the header has the Monte Carlo columns too.
[[nodiscard]] std::string CsvHeader(const RunSettings& settings, bool monteCarlo = false);
[[nodiscard]] std::string CsvCaseLines(const CaseResult& result);

// The shortest decimal text that reads back as exactly this double.
[[nodiscard]] std::string FullPrecision(double value);

}  // namespace talmero
