// The one rebuild command: "talmero-lbrf rebuild", run as documented from a
// repository-like folder (data/xs and data/response), with the adjoint solve
// cut down to a coarse mesh, must leave the response tables, both coefficient
// files and the fit report with its off-grid dose check in data/.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/tools/fit_test_files.h"

namespace talmero::lbrf {
namespace {

namespace fs = std::filesystem;
using testing::ExpectCoefficientFileLayout;
using testing::ReadBytes;
using testing::ScratchFolder;

#ifdef TALMERO_LBRF_BINARY
TEST(RebuildCommand, SolvesAndFitsIntoTheDataFolder) {
  ScratchFolder folder("talmero-lbrf-rebuild");
  fs::create_directories(folder.path() / "data" / "response");
  fs::copy(fs::path(TALMERO_SOURCE_DIR) / "data" / "xs", folder.path() / "data" / "xs");
  // S12 is the fewest ordinates that leave every grid point usable values
  // to fit (with S8 the 100 MeV backward angles come out below 0, and the fit
  // refuses points it cannot fit).
  const std::string command = "cd '" + folder.path().string() +
                              "' && '" TALMERO_LBRF_BINARY
                              "' rebuild --nodes-per-decade 8 --ordinates 12 --cells-per-decade 20 "
                              "--once-radii-per-decade 3 --no-error-run --threads 2 "
                              "--quiet > rebuild.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(folder.File("rebuild.log"));
  const fs::path data = folder.path() / "data";
  EXPECT_TRUE(fs::exists(data / "response" / "air-response.txt"));
  EXPECT_TRUE(fs::exists(data / "response" / "air-response-offgrid-adjoint.txt"));
  const std::vector<CoefficientSet> sets = CoefficientSets();
  ExpectCoefficientFileLayout(ReadBytes((data / "LOWGAM.DAT").string()), sets[0]);
  ExpectCoefficientFileLayout(ReadBytes((data / "HIGHGAM.DAT").string()), sets[1]);
  const std::string report = ReadBytes((data / "fit-report.txt").string());
  EXPECT_NE(report.find("talmero-lbrf adjoint"), std::string::npos) << report.substr(0, 400);
  EXPECT_NE(report.find("energies off the grid"), std::string::npos);
}
#endif

}  // namespace
}  // namespace talmero::lbrf
