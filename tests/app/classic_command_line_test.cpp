// The classic command line of a build without options, tested in every build:
// every argument, option-like or not, is a name for a blank file-name answer.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talmero::testing {
namespace {

TEST(CommandLine, WithoutOptionsEveryArgumentIsAName) {
  ASSERT_FALSE(CommandLineOptionsBuiltIn());
  const std::vector<std::string> arguments = {"out.txt", "--help"};
  const CommandLineParse parse = ParseCommandLine(arguments);
  EXPECT_EQ(parse.error, "");
  EXPECT_EQ(parse.options.names, arguments);
}

}  // namespace
}  // namespace talmero::testing
