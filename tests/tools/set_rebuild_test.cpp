// The tabulated response set: "talmero-lbrf rebuild --set" solves and writes
// the set file in place, and the set written from a table solved apart
// ("adjoint --out", then "adjoint --set-out --from-table") has the same bytes;
// the program's loader reads it back with the solve's values. Cut down to a
// coarse mesh, a few energies, angles and distances and few electron tracks;
// a table solved with the other electron model is refused.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "loaders/tabulated_response_file.h"
#include "tests/tools/fit_test_files.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchFolder;

#ifdef TALMERO_LBRF_BINARY
const std::string kCoarse =
    " --nodes-per-decade 8 --ordinates 8 --cells-per-decade 20 --once-radii-per-decade 3 "
    "--no-error-run --energies 0.1,1.5 --angles 10,90,150 --distances 10,100,1000 --quiet "
    "--electrons condensed-history --electron-tracks 20 --tracks-up-to 10";

// A folder with the cross sections where the generator runs as documented.
void MakeRepositoryLike(const ScratchFolder& folder) {
  fs::create_directories(folder.path() / "data" / "response");
  fs::copy(fs::path(TALMERO_SOURCE_DIR) / "data" / "xs", folder.path() / "data" / "xs");
}

int RunGenerator(const ScratchFolder& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.path().string() + "' && '" TALMERO_LBRF_BINARY "' " +
                              arguments + " > run.log 2>&1";
  return std::system(command.c_str());
}

TEST(SetRebuild, RebuildAndTheSetOfATableSolvedApartAreTheSameBytes) {
  ScratchFolder solved("talmero-lbrf-set-solved");
  MakeRepositoryLike(solved);
  ASSERT_EQ(RunGenerator(solved, "rebuild --set --threads 2" + kCoarse), 0)
      << ReadBytes(solved.File("run.log"));
  ScratchFolder apart("talmero-lbrf-set-apart");
  MakeRepositoryLike(apart);
  ASSERT_EQ(
      RunGenerator(apart, "adjoint --threads 1 --out table.txt --offgrid-out none.txt" + kCoarse),
      0)
      << ReadBytes(apart.File("run.log"));
  ASSERT_EQ(
      RunGenerator(apart, "adjoint --set-out data/LBRF-TABLE.BIN --from-table table.txt" + kCoarse),
      0)
      << ReadBytes(apart.File("run.log"));
  const std::string bytes = ReadBytes((solved.path() / "data" / "LBRF-TABLE.BIN").string());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(ReadBytes((apart.path() / "data" / "LBRF-TABLE.BIN").string()), bytes);

  const TabulatedResponseTable set =
      LoadTabulatedResponseFile(solved.path() / "data" / "LBRF-TABLE.BIN");
  ResponseTable table;
  ASSERT_TRUE(ReadResponseTable(apart.File("table.txt"), table));
  EXPECT_EQ(set.energies, table.energies);
  EXPECT_EQ(set.angles, table.angles);
  EXPECT_EQ(set.value, table.value);
  EXPECT_NE(set.command.find("--set-out data/LBRF-TABLE.BIN"), std::string::npos) << set.command;
  EXPECT_NE(set.provenance.find("talmero-lbrf adjoint"), std::string::npos);
  EXPECT_NE(set.command.find("--electrons condensed-history --no-error-run"), std::string::npos)
      << set.command;
  EXPECT_NE(set.command.find("--electron-tracks 20 --tracks-up-to 10"), std::string::npos)
      << set.command;

  // A table solved with the other electron model is refused as the set's.
  EXPECT_NE(RunGenerator(apart, "adjoint --set-out other.BIN --from-table table.txt "
                                "--electrons starting-point" +
                                    kCoarse.substr(0, kCoarse.find(" --electrons"))),
            0);
  EXPECT_FALSE(fs::exists(apart.File("other.BIN")));
}
#endif

}  // namespace
}  // namespace talmero::lbrf
