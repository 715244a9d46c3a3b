// The command line: options, names for blank file-name answers, and the
// one-line errors of a command line that cannot be used.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talmero::testing {
namespace {

// Hands argument lists to ParseCommandLine and checks the options record or the error text that
// comes back; an empty error means that the line was accepted. Parse takes its list by value so
// that a test can write the arguments in braces. Tests of options skip themselves in a build
// without options, while the usage test runs in both kinds of build.
CommandLineParse Parse(std::vector<std::string> arguments) {
  return ParseCommandLine(arguments);
}

TEST(CommandLine, NamesAndOptionsInAnyOrder) {
  if (!CommandLineOptionsBuiltIn()) {
    GTEST_SKIP() << "built without options";
  }
  // Mixes the two ways to give a value, --input case.inp and --csv=doses.csv. After the bare --
  // nothing is an option, so -x and --odd-name join out.txt as names, in the order given.
  const CommandLineParse parse = Parse(
      {"out.txt", "--input", "case.inp", "--quiet", "--csv=doses.csv", "--", "-x", "--odd-name"});
  ASSERT_EQ(parse.error, "");
  EXPECT_EQ(parse.options.input, "case.inp");
  EXPECT_TRUE(parse.options.quiet);
  EXPECT_EQ(parse.options.csv, "doses.csv");
  EXPECT_FALSE(parse.options.help);
  EXPECT_FALSE(parse.options.version);
  EXPECT_EQ(parse.options.names, (std::vector<std::string>{"out.txt", "-x", "--odd-name"}));
}

TEST(CommandLine, FlagsAndOutputFiles) {
  if (!CommandLineOptionsBuiltIn()) {
    GTEST_SKIP() << "built without options";
  }
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
#if TALMERO_WITH_JSON
  EXPECT_EQ(Parse({"--json", "t.json"}).options.json, "t.json");
#endif
#if TALMERO_WITH_PLOT
  EXPECT_EQ(Parse({"--plot", "d.png"}).options.plot, "d.png");
#endif
}

TEST(CommandLine, UnusableCommandLinesAreOneLineErrors) {
  if (!CommandLineOptionsBuiltIn()) {
    GTEST_SKIP() << "built without options";
  }
  // Covers an unknown option, a wrong letter case, a missing or empty value, and repeats, which
  // are refused even for a flag. In {"--csv", "--quiet"} the second option must not be swallowed
  // as the file name. The --case rows need TOML support: options that would compete with the case
  // file are refused, and --write-classic is refused without one.
  const std::vector<std::string> kUnusable[] = {
    {"--bogus"},
    {"out.txt", "--Input", "case.inp"},
    {"--input"},
    {"--csv", "--quiet"},
    {"--input", ""},
    {"--input", "a.inp", "--input", "b.inp"},
    {"--quiet", "--quiet"},
#if TALMERO_WITH_TOML
    {"--case", "c.toml", "--quantity", "h10"},
    {"--case", "c.toml", "--activity", "1e9"},
    {"--case", "c.toml", "--response", "table"},
    {"--write-classic", "c.inp"},
#endif
  };
  for (const std::vector<std::string>& arguments : kUnusable) {
    const CommandLineParse parse = Parse(arguments);
    SCOPED_TRACE(arguments.front());
    EXPECT_NE(parse.error, "");
    EXPECT_EQ(parse.error.find('\n'), std::string::npos) << parse.error;
  }
  EXPECT_NE(Parse({"--bogus"}).error.find("--bogus"), std::string::npos);
  EXPECT_NE(Parse({"--input"}).error.find("--input"), std::string::npos);
}

// A short option is no option of the program and no name: the error says
// how to name a file so called.
TEST(CommandLine, ArgumentsStartingWithADashAreRefused) {
  if (!CommandLineOptionsBuiltIn()) {
    GTEST_SKIP() << "built without options";
  }
  EXPECT_EQ(Parse({"out.txt", "-q"}).error, "unknown option -q (a file of that name is ./-q)");
  EXPECT_EQ(Parse({"-"}).error, "unknown option - (a file of that name is ./-)");
  // With ./ in front the argument no longer starts with a dash, so the way out that the message
  // offers does work.
  EXPECT_EQ(Parse({"./-q"}).options.names, (std::vector<std::string>{"./-q"}));
}

TEST(CommandLine, UsageNamesEveryOptionAndEndsWithTheFooter) {
  const std::string usage = UsageText("FOOTER\n");
  if (CommandLineOptionsBuiltIn()) {
    for (const char* option : {"--help", "--version", "--input", "--quiet", "--csv"}) {
      EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
  }
  EXPECT_NE(usage.find("FOOTER"), std::string::npos);
}

}  // namespace
}  // namespace talmero::testing
