// The README gives the one command that builds and runs every test; CI must
// run exactly that command, so that a green CI means the README's command works.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// The README's test command: the command line that runs ctest.
std::string ReadmeTestCommand() {
  std::istringstream readme(ReadSourceFile("README.md"));
  std::string line;
  while (std::getline(readme, line)) {
    if (line.starts_with("apt-get update && ") && line.find("ctest") != std::string::npos) {
      return line;
    }
  }
  return "";
}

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

}  // namespace
}  // namespace talmero::testing
