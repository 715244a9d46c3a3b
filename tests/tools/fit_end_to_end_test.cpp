// The generator end to end on a tiny configuration: a short Monte Carlo run
// of every grid energy on a coarse distance grid, then the fit into a scratch
// folder. Both coefficient files must appear in the program's layout and load
// with the program's loader; the fit quality of so short a run is not judged.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loaders/lbrf_table_file.h"
#include "physics/lbrf.h"
#include "tests/tools/fit_test_files.h"
#include "tools/lbrf/command_line.h"

namespace talmero::lbrf {
namespace {

using testing::ExpectCoefficientFileLayout;
using testing::ReadBytes;
using testing::ScratchFolder;

TEST(LbrfGenerator, TinySimulationThenFitWritesBothCoefficientFiles) {
  ScratchFolder folder("talmero-lbrf-end-to-end");
  const std::string table = folder.File("air-response.txt");
  const std::string crossSections = std::string(TALMERO_SOURCE_DIR) + "/data/xs";
  ASSERT_EQ(RunCommandLine({"simulate", "--histories", "40", "--chunk", "20", "--distances", "12",
                            "--threads", "2", "--seed", "7", "--data", crossSections, "--out",
                            table, "--quiet"}),
            0);
  ASSERT_EQ(RunCommandLine({"fit", "--table", table, "--output-dir", folder.path().string()}), 0);

  const std::vector<CoefficientSet> sets = CoefficientSets();
  ExpectCoefficientFileLayout(ReadBytes(folder.File("LOWGAM.DAT")), sets[0]);
  ExpectCoefficientFileLayout(ReadBytes(folder.File("HIGHGAM.DAT")), sets[1]);
  const std::string report = ReadBytes(folder.File("fit-report.txt"));
  EXPECT_NE(report.find("of 385 grid points"), std::string::npos) << report;

  const LbrfTables tables = LoadLbrfTables(folder.path());
  for (const CoefficientSet& set : sets) {
    for (double E : set.energies) {
      for (double phi : set.angles) {
        const double R = EvaluateLbrf(tables, E, phi, 100.0, 0.0012);
        EXPECT_TRUE(std::isfinite(R) && R > 0.0) << E << " MeV " << phi << " deg: " << R;
      }
    }
  }
}

}  // namespace
}  // namespace talmero::lbrf
