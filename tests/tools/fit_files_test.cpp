// The fit command end to end on a synthetic table: both coefficient files
// appear in the program's layout, load with the program's own loader, and the
// program's evaluation at every grid point reproduces the fitted form.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "loaders/lbrf_table_file.h"
#include "physics/lbrf.h"
#include "tests/tools/fit_synthetic_table.h"
#include "tests/tools/fit_test_files.h"
#include "tools/lbrf/command_line.h"
#include "tools/lbrf/fit.h"
#include "tools/lbrf/fit/coefficient_file.h"

namespace talmero::lbrf {
namespace {

using testing::ExpectCoefficientFileLayout;
using testing::MakeSyntheticTable;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::SyntheticAt;

TEST(FitResponseTable, WritesFilesTheProgramLoadsAndEvaluates) {
  ScratchFolder folder("talmero-fit-files");
  ASSERT_TRUE(WriteResponseTable(folder.File("response.txt"), MakeSyntheticTable()));
  const std::string table = folder.File("response.txt");
  const std::string dir = folder.path().string();
  const std::string report = folder.File("report.txt");
  ASSERT_EQ(RunCommandLine({"fit", "--table", table, "--output-dir", dir, "--report", report}), 0);

  const std::vector<CoefficientSet> sets = CoefficientSets();
  ExpectCoefficientFileLayout(ReadBytes(folder.File("LOWGAM.DAT")), sets[0]);
  ExpectCoefficientFileLayout(ReadBytes(folder.File("HIGHGAM.DAT")), sets[1]);
  EXPECT_NE(ReadBytes(report).find("385 of 385 grid points"), std::string::npos);

  const LbrfTables tables = LoadLbrfTables(folder.path());
  for (const CoefficientSet& set : sets) {
    const std::size_t s = static_cast<std::size_t>(set.number - 1);
    for (std::size_t i = 0; i < set.energies.size(); ++i) {
      for (std::size_t j = 0; j < set.angles.size(); ++j) {
        const double E = set.energies[i];
        const double phi = set.angles[j];
        SCOPED_TRACE(::testing::Message() << set.fileName << " " << E << " MeV " << phi << " deg");
        const auto k = SyntheticAt(E, phi);
        EXPECT_EQ(tables.a[s][i][j], RoundToWritten(tables.a[s][i][j]));
        EXPECT_NEAR(tables.c[s][i][j], k.c, 1e-8 * k.c);
        // Only the 10 MeV rows are shared by both sets: evaluate through the
        // set that the energy selects.
        if ((set.number == 1) != (E <= 15.0)) {
          continue;
        }
        for (double x : {1.0, 30.0, 400.0}) {
          const double R = EvaluateLbrf(tables, E, phi, x, 0.0012);
          // At a grid point the program gives kappa E x^b exp(a - c x) with
          // the loaded coefficients, and these are the fit's to its rounding.
          const double loaded = LbrfKappa() * E * std::pow(x, tables.b[s][i][j]) *
                                std::exp(tables.a[s][i][j] - tables.c[s][i][j] * x);
          const double exact = LbrfKappa() * E * std::pow(x, k.b) * std::exp(k.a - k.c * x);
          EXPECT_NEAR(R / loaded, 1.0, 1e-14) << "x = " << x;
          EXPECT_NEAR(R / exact, 1.0, 1e-6) << "x = " << x;
        }
      }
    }
  }
}

TEST(FitResponseTable, AMissingTableIsAnErrorAndWritesNothing) {
  ScratchFolder folder("talmero-fit-missing");
  FitOptions options;
  options.table = folder.File("absent.txt");
  options.outputDirectory = folder.path().string();
  EXPECT_EQ(FitResponseTable(options), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.File("LOWGAM.DAT")));
}

}  // namespace
}  // namespace talmero::lbrf
