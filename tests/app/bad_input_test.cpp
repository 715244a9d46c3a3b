// Bad input run through the program as a user would give it, one strong case
// per class: the message on the console, the exit status, the diagnostic and
// what became of the report. Sound input is proved unchanged by the golden
// and transcript tests; these prove that bad input never ends as a silent
// wrong number, a lost report or a lost session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/console_text.h"
#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

const std::string kFileStart = StartupText() + kDataFileQuestion;
const std::string kSiloCase = "-\nSilo\n1, 0.0012, 1, 0, 0., 8, 1\n0.5, 1\n10 2 5 60\n";

ProgramResult RunDataFile(const std::string& contents,
                          const std::string& typed = "2\nproblem.inp\n") {
  ProgramRun run;
  run.input = typed;
  run.files["problem.inp"] = contents;
  return RunProgram(run);
}

// The second line of the diagnostic: the failure, the operation and the file.
std::string FailureLine(const ProgramResult& result) {
  const std::size_t start = result.err.find('\n') + 1;
  return result.err.substr(start, result.err.find('\n', start) - start);
}

TEST(BadInput, ReportThatCannotBeWrittenInFullIsTheFailureExit) {
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full on this system";
  }
  struct Case {
    const char* what;
    std::string typed;
    std::string dataFile;
  };
  const Case kCases[] = {
      {"problem data file", "2\nproblem.inp\n", "/dev/full\n" + kSiloCase},
      {"keyboard",
       Typed({"1", "/dev/full", "t", "1", "1", "0.5 1", "0.0012", "1", "0", "8", "10", "2", "5",
              "60", "n"}),
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunDataFile(c.dataFile, c.typed);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
    EXPECT_EQ(FailureLine(result), "Write failure during write of file /dev/full");
    // The report was not written, so the run does not end as if it had been.
    EXPECT_EQ(result.out.find(kStopLine), std::string::npos) << result.out;
  }
}

TEST(BadInput, FileNameWithAControlCharacterIsRefused) {
  const std::string refusal = "A file name must not hold control characters: give another name.";
  struct Case {
    const char* what;
    std::string typed;
    std::string dataFile;
    int status;
    std::string out;  // the console, from its first byte or (with outTail) its end
    bool outTail;
    std::string failure;  // the diagnostic's failure line, empty for none
  };
  const std::string nul("out\0.txt", 8);
  const Case kCases[] = {
      {"keyboard report name with a NUL", Typed({"1", nul, "out.txt"}), "", 1,
       StartupText() + kReportQuestion + refusal + "\r\n" + kReportQuestion + kTitleQuestion, false,
       "End of file during read of file (keyboard)"},
      {"keyboard data file name with a tab inside", Typed({"2", "prob\tlem.inp", "problem.inp"}),
       "out.txt\n", 0, kFileStart + refusal + "\r\n" + kDataFileQuestion + kStopLine, false, ""},
      {"UNIT prompt answer with an escape", Typed({"2", "", "problem\x1b.inp", "problem.inp"}),
       "out.txt\n", 0, kFileStart + BlankNamePrompt(18) + refusal + "\r\nUNIT 18? " + kStopLine,
       false, ""},
      {"report name in the problem data file with a NUL", "2\nproblem.inp\n",
       nul + "\n" + kSiloCase, 1, kFileStart, false,
       "Invalid file name during open of file out\\x00.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunDataFile(c.dataFile, c.typed);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
    if (c.failure.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(FailureLine(result), c.failure) << result.err;
    }
    // The name cut at the NUL never names a file.
    EXPECT_FALSE(result.files.contains("out"));
  }
  // A command-line name that a blank answer would take.
  ProgramRun run;
  run.input = "2\n\n";
  run.arguments = {"problem\x01.inp"};
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(FailureLine(result), "Invalid file name during open of file problem\\x01.inp");
}

TEST(BadInput, LineLongerThanOneMebibyteIsTheFailureExit) {
  const std::string longLine(std::size_t{1} << 21, 'x');  // 2 MiB, no line end needed
  struct Case {
    const char* what;
    std::string typed;
    std::string dataFile;
    std::string failure;
  };
  const Case kCases[] = {
      {"keyboard title", "1\nout.txt\n" + longLine, "",
       "Line too long during read of file (keyboard)"},
      {"problem data file title", "2\nproblem.inp\n", "out.txt\n-\n" + longLine + "\n",
       "Line too long during read of file problem.inp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunDataFile(c.dataFile, c.typed);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
    EXPECT_EQ(FailureLine(result), c.failure);
    EXPECT_FALSE(result.files.contains("out.txt"));
  }
}

TEST(BadInput, NumberTooSmallForADoubleReadsAsZero) {
  // A frequency of 1e-400 is the nearest double, 0: the report is that of 0.
  const std::string zero =
      "out.txt\n-\nSilo\n1, 0.0012, 1, 0, 0., 8, 2\n0.5, 1\n1.25, 0.\n10 2 5 60\n";
  std::string tiny = zero;
  tiny.replace(tiny.find("1.25, 0."), 8, "1.25, 1e-400");
  const ProgramResult expected = RunDataFile(zero);
  const ProgramResult got = RunDataFile(tiny);
  ASSERT_EQ(expected.status, 0) << expected.err;
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.files.at("out.txt"), expected.files.at("out.txt"));
}

TEST(BadInput, CoefficientFileOffTheGridsIsTheFailureExitNamingTheLine) {
  const std::string low = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
  const std::string high = ReadSourceFile("tests/fixtures/HIGHGAM.DAT");
  // Line 23 is the first group of LOWGAM.DAT's second block.
  const std::size_t line23 = [&] {
    std::size_t at = 0;
    for (int line = 1; line < 23; ++line) {
      at = low.find('\n', at) + 1;
    }
    return at;
  }();
  std::string extraToken = low;
  extraToken.insert(low.find('\n', line23), " 7");
  // Line 2 is the first group of HIGHGAM.DAT.
  const std::size_t line2 = high.find('\n') + 1;
  const std::string hugeB =
      high.substr(0, line2) + "    2.00  0.5  1e300  1.6E-03" + high.substr(high.find('\n', line2));
  struct Case {
    const char* what;
    std::string file;
    std::string contents;
    std::string description;
  };
  const Case kCases[] = {
      {"an extra value shifts the block", "LOWGAM.DAT", extraToken,
       "- line 23: the value 7 stands where the grid angle 1.5 degrees is expected (a value "
       "missing or extra?)"},
      {"a coefficient no response can be computed from", "HIGHGAM.DAT", hugeB,
       "- line 2: the coefficient b = 1e+300 lies outside -10 to 10"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.input = "2\nproblem.inp\n";
    run.files["problem.inp"] = "out.txt\n" + kSiloCase;
    run.files[c.file] = c.contents;
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.status, 1);
    // Right after the description, before the first question.
    EXPECT_EQ(result.out + "\r\n\r\nEnter type of data entry (=1 keyboard; =2 file) ==> ",
              StartupText());
    EXPECT_EQ(result.err, "\nCoefficient file mismatch during read of file " + c.file + "\n" +
                              c.description + "\n");
    EXPECT_EQ(result.files.at(c.file), c.contents);
  }
}

TEST(BadInput, GeometryValuesThatWouldPrintNoFiniteNumberAreRefused) {
  const std::string hs = "\r\nEnter source elevation below silo top (m) Hs ==> ";
  const std::string hd = "\r\nEnter detector elevation below silo top (m) Hd ==> ";
  const std::string lengths =
      "Geometry lengths must be 0 or from 1e-3 to 1e5 m (1 mm to 100 km) in magnitude.\r\n";
  const std::string tinyRadius =
      "Silo radius R must be large enough against Hs to leave a solid angle.\r\n"
      "RE-ENTER GEOMETRY DATA FOR SILO...\r\n";
  struct Case {
    const char* what;
    std::string geometryLines;  // typed after the case answers, or the data file's record
    bool keyboard;
    std::string shown;   // keyboard: the console from the first geometry question on
    std::string reason;  // data file: the error stream's line after "case 1: "
  };
  const Case kCases[] = {
      {"a length beyond 100 km is asked again", "2e5\n10\n2\n", true, hs + lengths + hs + hd, ""},
      {"a length below 1 mm is asked again", "1e-4\n10\n", true, hs + lengths + hs + hd, ""},
      {"an answer that is no number is asked again", "ten\n10\n", true,
       hs + "Expected a number, not \"ten\".\r\n" + hs + hd, ""},
      // It passes the error block's checks: the message, the re-entry line, and
      // every question again.
      {"a radius that leaves no solid angle", "9e4\n0\n1e-3\n60\n", true,
       "Xd ==> " + tinyRadius + hs, ""},
      {"a length beyond 100 km in the data file", "10 2 5 1.00001e5\n", false, "",
       "Xd 100001 is refused; it must be 0 or from 1e-3 to 1e5 m (1 mm to 100 km) in "
       "magnitude"},
      {"a radius that leaves no solid angle in the data file", "9e4 0 1e-3 60\n", false, "",
       "Silo radius R 0.001 is refused; it must be large enough against Hs to leave a solid "
       "angle"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.keyboard) {
      ProgramRun run;
      run.input = Typed({"1", "out.txt", "Silo", "1", "1", "0.5 1", "0.0012", "0", "0", "4"}) +
                  c.geometryLines;
      const ProgramResult result = RunProgram(run);
      EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
      EXPECT_EQ(result.status, 1);  // the keyboard input ends at a question
      continue;
    }
    const ProgramResult result = RunDataFile("out.txt\n-\nSilo\n1, 0.0012, 0, 0, 0., 4, 1\n"
                                             "0.5, 1\n" +
                                             c.geometryLines);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(EndsWith(result.out, kDataFileErrorStop)) << result.out;
    EXPECT_EQ(result.err, "Error in data file problem.inp, case 1: " + c.reason + ".\n");
    EXPECT_EQ(result.files.at("out.txt"), "");
  }
}

TEST(BadInput, RowBeyondTheRangeOfTheResponseDataIsWarned) {
  // At the reference density the rows lie at S = 1000.02 m and 4000.005 m; at
  // half the density the far row scales to 2000 m and passes unwarned.
  const std::string warning = " **** Warning: Beyond the 3000 m range of the LBRF data\r\n";
  struct Case {
    const char* what;
    std::string density;
    std::size_t warnings;
  };
  const Case kCases[] = {
      {"reference density", "0.0012", 1},
      {"half the density", "0.0006", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunDataFile("out.txt\n-\nFar\n1, " + c.density +
                                             ", 1, 0, 0., 8, 1\n1.0, 1\n2., -4., 8., 4000.\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& report = result.files.at("out.txt");
    EXPECT_EQ(CountOf(report, warning), c.warnings);
    EXPECT_EQ(CountOf(result.out, warning.substr(1)), c.warnings);
    if (c.warnings > 0) {
      // The warning stands right before the far row, after the near one.
      const std::size_t at = report.find(warning);
      EXPECT_EQ(report.compare(at + warning.size(), 12, "       4000."), 0) << report;
    }
  }
}

}  // namespace
}  // namespace talmero::testing
