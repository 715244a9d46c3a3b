// Sessions with command-line options: help and version, unusable command
// lines, --input and --quiet against the same run without options, where the
// coefficient files are found, and the tables and plot against the report.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/console_text.h"
#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// Given to the program as TALMERO_DATA; the version test expects this same text in front of each
// coefficient file name.
const std::string kFixtureFolder = std::string(TALMERO_SOURCE_DIR) + "/tests/fixtures";

// Runs the program with the silo example in its working folder, next to the fixture coefficient
// files that a ProgramRun supplies unless told otherwise. With no typed text the session has to
// get by on its arguments alone.
ProgramResult RunWith(std::vector<std::string> arguments, const std::string& typed = "") {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.input = typed;
  run.files["silo.inp"] = ReadSourceFile("examples/silo.inp");
  return RunProgram(run);
}

// What the folder holds after a run that wrote nothing. The lists are compared element by element,
// so the order of the names matters.
const std::vector<std::string> kCoefficientAndExample = {"HIGHGAM.DAT", "LOWGAM.DAT", "silo.inp"};

// The typed answers would start a session and name a report; the unchanged list of files at the
// end shows that --help stops before using them.
TEST(OptionsSession, HelpNamesEveryOptionAndTheCoefficientPlaces) {
  const ProgramResult result = RunWith({"--help"}, "1\nout.txt\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  for (const char* text :
       {"Usage: talmero [OPTIONS] [NAME ...]", "--help", "--version", "--input FILE", "--quiet",
        "--csv FILE", "(working folder)", "(installed data folder)", "TALMERO_DATA"}) {
    EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
  }
#if TALMERO_WITH_JSON
  EXPECT_NE(result.out.find("--json FILE"), std::string::npos);
#endif
#if TALMERO_WITH_PLOT
  EXPECT_NE(result.out.find("--plot FILE"), std::string::npos);
#endif
  EXPECT_EQ(FileNames(result), kCoefficientAndExample);
}

// Each expected text is searched for on its own, so separate entries do not fix their order. The
// TALMERO_DATA case uses one long string instead, which also pins the sequence of the lines and
// the folder in front of each file name.
TEST(OptionsSession, VersionNamesTheCoefficientFilesItWouldLoad) {
  struct Case {
    const char* what;
    bool workingCopies;
    std::map<std::string, std::string> environment;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {"working folder",
       true,
       {},
       {"TALMERO 2.3\n", "/LOWGAM.DAT\n", "/HIGHGAM.DAT\n", "Coefficient files (working folder):"}},
      {"TALMERO_DATA",
       false,
       {{"TALMERO_DATA", kFixtureFolder}},
       {"Coefficient files (TALMERO_DATA):\n  " + kFixtureFolder + "/LOWGAM.DAT\n  " +
        kFixtureFolder + "/HIGHGAM.DAT\nTabulated response set (--response table):\n  " +
        kFixtureFolder + "/LBRF-TABLE.BIN\nLooked for in:\n"}},
      {"nowhere",
       false,
       {{"TALMERO_DATA", "/nonexistent"}},
       {"Coefficient files: not found\n", "(working folder)\n", "  /nonexistent (TALMERO_DATA)\n",
        "(installed data folder)\n"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.arguments = {"--version"};
    // Without the copies the working folder has no coefficient files, so the search has to go on
    // to the environment's folder.
    run.fixtureCoefficients = c.workingCopies;
    run.environment = c.environment;
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks what
    // the output begins with.
    EXPECT_EQ(result.out.rfind("TALMERO 2.3\n", 0), 0u) << result.out;
    for (const std::string& text : c.expected) {
      EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    }
  }
}

// Answers are typed in every case, so an empty console output shows that the refusal came before
// the first question. Exactly one line break in the error text makes the message a single line.
TEST(OptionsSession, AnUnusableCommandLineIsOneLineAndStatusTwoBeforeAnyQuestion) {
  const std::vector<std::string> kUnusable[] = {
    {"--bogus"},
    {"out.txt", "--inptu", "silo.inp"},
    {"--input"},
    {"--csv", "--quiet"},
    {"--input", "silo.inp", "--input", "silo.inp"},
    // An output may not replace an input file, under any spelling of its name.
    {"--csv", "LOWGAM.DAT"},
    {"--csv", "./HIGHGAM.DAT"},
    {"--input", "silo.inp", "--csv", "silo.inp"},
#if TALMERO_WITH_PLOT
    {"--csv", "doses", "--plot", "./doses"},
#endif
  };
  // Some cases name a coefficient file as the CSV output, so the contents are compared after the
  // run as well as the names: a file emptied or overwritten would keep its name.
  const std::string low = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
  const std::string high = ReadSourceFile("tests/fixtures/HIGHGAM.DAT");
  for (const std::vector<std::string>& arguments : kUnusable) {
    SCOPED_TRACE(arguments.back());
    const ProgramResult result = RunWith(arguments, "1\nout.txt\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("talmero: ", 0), 0u) << result.err;
    EXPECT_EQ(CountOf(result.err, "\n"), 1u) << result.err;
    EXPECT_EQ(FileNames(result), kCoefficientAndExample);
    EXPECT_EQ(result.files.at("LOWGAM.DAT"), low);
    EXPECT_EQ(result.files.at("HIGHGAM.DAT"), high);
  }
}

TEST(OptionsSession, InputRunsTheFileAsIfTwoAndItsNameWereTyped) {
  const ProgramResult typed = RunWith({}, "2\nsilo.inp\n");
  const ProgramResult option = RunWith({"--input", "silo.inp"});
  ASSERT_EQ(typed.status, 0);
  // The startup text ends with this question. Cutting off its length leaves the description alone,
  // which a run with --input still prints.
  const std::string entryQuestion = "\r\n\r\nEnter type of data entry (=1 keyboard; =2 file) ==> ";
  const std::string description =
      StartupText().substr(0, StartupText().size() - entryQuestion.size());
  // Skips the startup text and the file name question, leaving what the typed run printed once its
  // input was known.
  const std::string afterQuestions =
      typed.out.substr(StartupText().size() + kDataFileQuestion.size());
  // Without the questions the console line of the description's last record
  // is still open when the report begins.
  EXPECT_EQ(option.out, description + "\r\n" + afterQuestions);
  EXPECT_EQ(option.status, 0);
  // Compares names and contents, so the report must be identical too.
  EXPECT_EQ(option.files, typed.files);
}

TEST(OptionsSession, QuietKeepsTheReportOffTheConsole) {
  const ProgramResult loud = RunWith({"--input", "silo.inp"});
  const ProgramResult quiet = RunWith({"--quiet", "--input", "silo.inp"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.files, loud.files);

  // At the keyboard the questions still show, and so do refusals.
  const std::vector<std::string> answers = {"1",      "out.txt", "Title", "1", "1", "1.25, 1.0",
                                            "0.0012", "0",       "0",     "6", "8", "2",
                                            "-4",     "8",       "40",    "n"};
  const ProgramResult keyboard = RunWith({"--quiet"}, Typed(answers));
  EXPECT_EQ(keyboard.status, 0);
  for (const std::string& text :
       {kReportQuestion, kGaussQuestion, kSiloFirstQuestion, kAnotherCaseQuestion,
        std::string("Gauss quadrature order must be 4, 8, 16 or 32.")}) {
    EXPECT_NE(keyboard.out.find(text), std::string::npos) << text;
  }
  // The report heading must be missing from the console yet present in out.txt, so --quiet
  // silences the display without losing the report.
  EXPECT_EQ(keyboard.out.find("SKYSHINE DOSES"), std::string::npos);
  EXPECT_EQ(keyboard.out.find("Stop - Program terminated."), std::string::npos);
  EXPECT_NE(keyboard.files.at("out.txt").find("SKYSHINE DOSES"), std::string::npos);
}

TEST(OptionsSession, CoefficientFilesFromTalmeroDataWhenTheWorkingFolderHasNone) {
  const ProgramResult copies = RunWith({"--input", "silo.inp"});
  ProgramRun run;
  run.arguments = {"--input", "silo.inp"};
  run.fixtureCoefficients = false;
  run.files["silo.inp"] = ReadSourceFile("examples/silo.inp");
  run.environment["TALMERO_DATA"] = kFixtureFolder;
  const ProgramResult found = RunProgram(run);
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out, copies.out);
  // Only the report is compared, since the full sets of files differ by the coefficient copies
  // that this run does without.
  EXPECT_EQ(found.files.at("silo.out"), copies.files.at("silo.out"));

  // Same run with only the folder changed: now no place has the files, and the message must list
  // each place searched.
  run.environment["TALMERO_DATA"] = "/nonexistent";
  const ProgramResult missing = RunProgram(run);
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(IsFailureDiagnostic(missing.err)) << missing.err;
  for (const char* text : {"(working folder)", "/nonexistent (TALMERO_DATA)",
                           "(installed data folder)", "LOWGAM.DAT"}) {
    EXPECT_NE(missing.err.find(text), std::string::npos) << text << "\n" << missing.err;
  }
}

// The report's name comes from inside silo.inp, so the clash cannot be seen from the command line
// alone. That is why the status is 1, not the 2 of an unusable command line. The other spelling,
// ./silo.out, must still count as the same file, and neither output may be left behind.
TEST(OptionsSession, AReportNamedLikeAnOutputEndsTheRunBeforeItIsWritten) {
  const ProgramResult result = RunWith({"--input", "silo.inp", "--csv", "./silo.out"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
  EXPECT_NE(result.err.find("silo.out"), std::string::npos) << result.err;
  EXPECT_EQ(FileNames(result), kCoefficientAndExample);
}

// The table's folder does not exist. The run fails, but the report must already be complete in
// silo.out, so a failed table does not cost the user the computed doses.
TEST(OptionsSession, AnUnwritableTableEndsTheRunWithTheFailureMessage) {
  const ProgramResult result = RunWith({"--input", "silo.inp", "--csv", "no/such/folder.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
  EXPECT_NE(result.err.find("no/such/folder.csv"), std::string::npos) << result.err;
  EXPECT_NE(result.files.at("silo.out").find("SKYSHINE DOSES"), std::string::npos);
}

}  // namespace
}  // namespace talmero::testing
