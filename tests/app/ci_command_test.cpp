// The README gives the two set-up commands: the one that builds and runs the
// program installs only what the program needs, and CI runs the one that
// builds and runs every test exactly, so that a green CI means it works.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// The README's set-up command that runs ctest (the test command) or not
// (the program command).
std::string ReadmeCommand(bool runsTests) {
  std::istringstream readme(ReadSourceFile("README.md"));
  std::string line;
  while (std::getline(readme, line)) {
    if (line.starts_with("apt-get update && ") &&
        (line.find("ctest") != std::string::npos) == runsTests) {
      return line;
    }
  }
  return "";
}

std::string ReadmeTestCommand() {
  return ReadmeCommand(true);
}

// The optional features' Debian packages, which the program builds with.
const char* const kFeaturePackages[] = {" libcli11-dev ", " nlohmann-json3-dev ", " libplplot-dev ",
                                        " plplot-driver-cairo "};

TEST(CiCommand, CiRunsTheReadmeTestCommand) {
  const std::string command = ReadmeTestCommand();
  ASSERT_NE(command, "") << "README.md has no test command line";
  EXPECT_NE(command.find("-DTALMERO_SANITIZE=ON"), std::string::npos) << command;
  std::istringstream ci(ReadSourceFile(".ci/run"));
  bool found = false;
  for (std::string line; std::getline(ci, line);) {
    found = found || line == command;
  }
  EXPECT_TRUE(found) << ".ci/run does not run the README's test command:\n" << command;
}

TEST(CiCommand, TheProgramCommandInstallsOnlyWhatTheProgramNeeds) {
  const std::string command = ReadmeCommand(false);
  ASSERT_NE(command, "") << "README.md has no program command line";
  for (const char* library : {" googletest ", " libgtest-dev ", " libbenchmark-dev ",
                              " libxrl-dev ", " libeigen3-dev "}) {
    EXPECT_EQ(command.find(library), std::string::npos) << library << " in " << command;
  }
  for (const char* option :
       {"-DTALMERO_BUILD_TESTS=OFF", "-DTALMERO_BUILD_BENCH=OFF", "-DTALMERO_BUILD_TOOLS=OFF"}) {
    EXPECT_NE(command.find(option), std::string::npos) << option << " not in " << command;
  }
  for (const std::string& setUp : {command, ReadmeTestCommand()}) {
    for (const char* package : kFeaturePackages) {
      EXPECT_NE(setUp.find(package), std::string::npos) << package << " not in " << setUp;
    }
  }
}

}  // namespace
}  // namespace talmero::testing
