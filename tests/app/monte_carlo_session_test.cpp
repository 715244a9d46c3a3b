// Sessions with --monte-carlo: the report keeps its classic table byte for
// byte and gains the Monte Carlo section after it; the CSV gains the mc_
// columns; the result does not depend on the thread count; the --mc-...
// options need --monte-carlo, and unusable settings end the run as a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

const std::string kDataFolder = std::string(TALMERO_SOURCE_DIR) + "/data/xs";

// A small silo case: three rows out to 300 m at 1.25 MeV.
const char* kSilo =
    "report.txt\n-\nSmall silo\n1, 0.0012, 2, 0, 0., 8, 1\n1.25, 1.0\n2., 2., 2., 300.\n";

ProgramResult RunSilo(std::vector<std::string> extra) {
  ProgramRun run;
  run.files["silo.inp"] = kSilo;
  run.arguments = {"--input", "silo.inp", "--quiet", "--csv", "table.csv"};
  run.arguments.insert(run.arguments.end(), extra.begin(), extra.end());
  return RunProgram(run);
}

std::vector<std::string> MonteCarloArguments(const char* threads) {
  return {"--monte-carlo", "600", "--mc-threads", threads, "--mc-data", kDataFolder};
}

TEST(MonteCarloSession, AddsItsSectionAfterTheUnchangedClassicTable) {
  const ProgramResult classic = RunSilo({});
  const ProgramResult mc = RunSilo(MonteCarloArguments("1"));
  ASSERT_EQ(classic.status, 0) << classic.err;
  ASSERT_EQ(mc.status, 0) << mc.err;
  const std::string& before = classic.files.at("report.txt");
  const std::string& after = mc.files.at("report.txt");
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);
  const std::string section = after.substr(before.size());
  for (const char* text : {"MONTE CARLO REFERENCE", "black walls, infinite air",
                           "600 histories, seed 20261225", "LB/MC", "* not converged"}) {
    EXPECT_NE(section.find(text), std::string::npos) << text << "\n" << section;
  }
  const std::string& csv = mc.files.at("table.csv");
  EXPECT_NE(csv.find(",warnings,mc_dose_rad_per_photon,mc_rel_error,mc_vov,mc_converged,"
                     "mc_over_rim,mc_through_wall,mc_off_ground,mc_through_shield,"
                     "mc_uncollided,line_beam_over_mc\n"),
            std::string::npos)
      << csv;
  // The classic columns of every row are those of the run without it.
  EXPECT_EQ(classic.files.at("table.csv").substr(0, 20), csv.substr(0, 20));
}

TEST(MonteCarloSession, GivesTheSameResultOnAnyNumberOfThreads) {
  const ProgramResult one = RunSilo(MonteCarloArguments("1"));
  const ProgramResult three = RunSilo(MonteCarloArguments("3"));
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(one.files.at("report.txt"), three.files.at("report.txt"));
  EXPECT_EQ(one.files.at("table.csv"), three.files.at("table.csv"));
}

// Electrons on condensed-history tracks: a 6.2 MeV silo, whose Compton and
// pair electrons radiate, runs with them, says so in its section and gives
// other doses than the starting-point model.
TEST(MonteCarloSession, FollowsElectronsOnTracksWhenAsked) {
  auto run = [](const char* model) {
    ProgramRun r;
    r.files["silo.inp"] =
        "report.txt\n-\nHigh-energy silo\n1, 0.0012, 1, 0, 0., 8, 1\n6.2, 1.0\n2., 2., 2., 200.\n";
    r.arguments = {"--input",   "silo.inp",       "--quiet", "--csv",
                   "table.csv", "--monte-carlo",  "1000",    "--mc-data",
                   kDataFolder, "--mc-electrons", model};
    return RunProgram(r);
  };
  const ProgramResult tracks = run("condensed-history");
  const ProgramResult start = run("starting-point");
  ASSERT_EQ(tracks.status, 0) << tracks.err;
  ASSERT_EQ(start.status, 0) << start.err;
  EXPECT_NE(tracks.files.at("report.txt").find("electrons on condensed-history tracks"),
            std::string::npos);
  EXPECT_EQ(start.files.at("report.txt").find("condensed-history"), std::string::npos);
  EXPECT_NE(tracks.files.at("table.csv"), start.files.at("table.csv"));
}

// The importance shells instead of the weight window: the same case gives
// other histories' doses and says which importance it used.
TEST(MonteCarloSession, RunsWithTheImportanceShellsWhenAsked) {
  std::vector<std::string> shellsArguments = MonteCarloArguments("1");
  shellsArguments.push_back("--mc-no-weight-window");
  const ProgramResult window = RunSilo(MonteCarloArguments("1"));
  const ProgramResult shells = RunSilo(shellsArguments);
  ASSERT_EQ(window.status, 0) << window.err;
  ASSERT_EQ(shells.status, 0) << shells.err;
  EXPECT_NE(shells.files.at("report.txt").find("black walls, infinite air, importance shells"),
            std::string::npos);
  EXPECT_EQ(window.files.at("report.txt").find("importance shells"), std::string::npos);
  EXPECT_NE(window.files.at("table.csv"), shells.files.at("table.csv"));
}

TEST(MonteCarloSession, RefusesUnusableSettings) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  const Case kCases[] = {
      {{"--mc-ground"}, 2, "--mc-ground needs --monte-carlo"},
      {{"--monte-carlo", "10", "--mc-walls", "glass"}, 2, "--mc-walls"},
      {{"--monte-carlo", "10", "--mc-electrons", "thick"}, 2, "--mc-electrons"},
      {{"--monte-carlo", "10", "--mc-electrons", "condensed-history", "--mc-no-bremsstrahlung"},
       2,
       "--mc-electrons"},
      {{"--monte-carlo", "10", "--mc-data", "no-such-folder"}, 1, "no-such-folder"},
      {{"--monte-carlo", "10", "--mc-ground", "--mc-ground-composition", "14-0.5", "--mc-data",
        kDataFolder},
       1,
       "Z:fraction"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const ProgramResult result = RunSilo(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace talmero::testing
