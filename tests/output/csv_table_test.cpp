/*
 * Compares the CSV text of computed cases byte for byte, once as a whole table and once as a
 * header and case lines joined, and checks that printed numbers read back unchanged.
 */
#include "output/csv_table.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/output/sample_cases.h"

namespace talmero::testing {
namespace {

TEST(CsvTable, OneLinePerRowOfEveryCaseAfterTheHeader) {
  const std::vector<CaseResult> cases = SampleCases();
  // An empty x_m cell keeps its comma, a quote inside a quoted title is doubled, and several
  // warnings share one cell, joined by semicolons.
  EXPECT_EQ(CsvTable(cases),
            "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,dose_rad_per_photon,"
            "dose_R_per_photon,dose_R_m2_per_sr,warnings\n"
            "1,\"Silo, \"\"open\"\" top\",silo,1,,20,2.4,3.3333333333333334e-19,"
            "3.8166666666666666e-19,1.5266666666666667e-16,detector_sees_source\n"
            "1,\"Silo, \"\"open\"\" top\",silo,2,,40,4.8,1.5857e-19,1.8156265e-19,6.241e-17,\n"
            "2,Wall under lead,wall,1,100.5,100.52,12.06,2e-21,2.29e-21,,"
            "detector_on_source_side;detector_sees_source\n");
}

// A file written case by case holds the same bytes as the whole table.
TEST(CsvTable, HeaderAndCaseLinesMakeTheWholeTable) {
  const std::vector<CaseResult> cases = SampleCases();
  EXPECT_EQ(CsvHeader(cases[0].settings) + CsvCaseLines(cases[0]) + CsvCaseLines(cases[1]),
            CsvTable(cases));
}

TEST(CsvTable, NoCaseGivesTheHeaderOnly) {
  // The first newline is also the last byte, so no row follows the header.
  EXPECT_EQ(CsvTable({}).find('\n') + 1, CsvTable({}).size());
}

TEST(CsvTable, NumbersReadBackAsTheSameDouble) {
  const double values[] = {0.1, 1.0 / 3.0, 1.5857e-19, 6.02214076e23, 0.0, -2.5e-300};
  for (const double value : values) {
    // Exact equality, with no tolerance: the text needs enough digits, up to 17, to single out one
    // double.
    EXPECT_EQ(std::strtod(FullPrecision(value).c_str(), nullptr), value) << FullPrecision(value);
  }
}

}  // namespace
}  // namespace talmero::testing
