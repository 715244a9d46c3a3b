// Whole cases through the engine: the case loop around them (another
// case at the keyboard, every case of a problem data file), the report file
// that collects every case of the run, the row count and the values a case
// keeps from the one before. The dose values themselves are the geometry's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/console_text.h"
#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

const std::string kRule = "  " + std::string(66, '-');

std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = report.find("\r\n"); end != std::string::npos;
       end = report.find("\r\n", start)) {
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The number of rows of each dose table: the lines between the second rule of
// a table head and the closing rule.
std::vector<int> RowsPerTable(const std::string& report) {
  std::vector<int> rows;
  int rules = 0;
  for (const std::string& line : ReportLines(report)) {
    if (line == kRule) {
      ++rules;
      if (rules % 3 == 2) {
        rows.push_back(0);
      }
    } else if (rules % 3 == 2) {
      ++rows.back();
    }
  }
  return rows;
}

// The report's spectrum line of one group: 15X, F12.4, G15.4.
std::string SpectrumLine(const std::string& emid, const std::string& frequency) {
  return std::string(15, ' ') + emid + frequency + "\r\n";
}

// A silo case of one group without shield; Hs, Hd, R, Xd give no warnings.
std::vector<std::string> SiloCase(const std::string& title, const std::string& group,
                                  const std::string& distances) {
  return {title, "1", "1", group, "0.0012", distances, "0", "4", "10", "2", "5", "60"};
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(FullCase, AnotherCaseOnlyOnYesAtTheKeyboard) {
  struct Case {
    std::string answer;
    bool another;
  };
  const Case kCases[] = {{"y", true},  {"Y", true}, {"yes", true}, {"Yes", true},
                         {"n", false}, {"", false}, {" y", false}, {"N", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    ProgramRun run;
    run.input =
        Typed(Joined(Joined({"1", "out.txt"}, SiloCase("One", "1.0 1.0", "0")), {c.answer}));
    const ProgramResult result = RunProgram(run);
    if (c.another) {
      // The next case starts; the keyboard input ends at its title.
      EXPECT_TRUE(EndsWith(result.out, kAnotherCaseQuestion + kTitleQuestion)) << result.out;
      EXPECT_EQ(result.status, 1);
    } else {
      EXPECT_TRUE(EndsWith(result.out, kAnotherCaseQuestion + kStopLine)) << result.out;
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST(FullCase, TwoKeyboardCasesShareOneReportFile) {
  // The second case's group is typed with a slash after the energy: the
  // frequency of group 1 stays that of the first case.
  ProgramRun run;
  run.input = Typed(Joined(Joined(Joined({"1", "out.txt"}, SiloCase("First case", "1.0 0.4", "0")),
                                  Joined({"y"}, SiloCase("Second case", "1.5 /", "2"))),
                           {"n"}));
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(CountOf(result.out, kReportQuestion), 1u);
  EXPECT_EQ(CountOf(result.out, kAnotherCaseQuestion), 2u);
  ASSERT_TRUE(result.files.contains("out.txt"));
  const std::string& report = result.files.at("out.txt");
  const std::size_t first = report.find("\r\nFirst case");
  const std::size_t second = report.find("\r\nSecond case");
  ASSERT_NE(first, std::string::npos) << report;
  ASSERT_NE(second, std::string::npos) << report;
  EXPECT_LT(first, second);
  EXPECT_NE(report.find(SpectrumLine("      1.0000", "      .4000    "), first), std::string::npos);
  EXPECT_NE(report.find(SpectrumLine("      1.5000", "      .4000    "), second),
            std::string::npos);
  // 0 and 2 intermediate distances: tables of 1 and 3 rows.
  EXPECT_EQ(RowsPerTable(report), (std::vector<int>{1, 3}));
}

const std::string kTwoFileCases = "out.txt\n"
                                  "-\n"
                                  "First file case\n"
                                  "1, 0.0012, 0, 0, 5., 4, 1\n"
                                  "1.0, 0.4\n"
                                  "10 2 5 60\n"
                                  "-\n"
                                  "Second file case\n"
                                  "1, 0.0012, 2, 0, 0., 4, 1\n"
                                  "1.5, 0.6\n"
                                  "10, 2, 5, 60\n";

TEST(FullCase, FileModeRunsEveryCaseWithoutAsking) {
  ProgramRun run;
  run.input = "2\nproblem.inp\n";
  run.files["problem.inp"] = kTwoFileCases;
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.find("Analyze another case?"), std::string::npos);
  EXPECT_TRUE(EndsWith(result.out, kRule.substr(1) + "\r\n" + kStopLine)) << result.out;
  ASSERT_TRUE(result.files.contains("out.txt"));
  const std::string& report = result.files.at("out.txt");
  EXPECT_NE(report.find("\r\nFirst file case"), std::string::npos);
  EXPECT_NE(report.find("\r\nSecond file case"), std::string::npos);
  // With no shield the thickness read from the file is discarded.
  EXPECT_EQ(CountOf(report, "  Shield thickness (g/cm^2)  =       .00\r\n"), 2u);
  EXPECT_EQ(RowsPerTable(report), (std::vector<int>{1, 3}));
}

TEST(FullCase, CrLfDataFileRunsAsItsPlainCopy) {
  ProgramRun plain;
  plain.input = "2\nproblem.inp\n";
  plain.files["problem.inp"] = kTwoFileCases;
  ProgramRun crlf = plain;
  crlf.files["problem.inp"] = WithCrLf(kTwoFileCases);
  const ProgramResult expected = RunProgram(plain);
  const ProgramResult got = RunProgram(crlf);
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.status, 0);
  ASSERT_TRUE(got.files.contains("out.txt"));
  EXPECT_EQ(got.files.at("out.txt"), expected.files.at("out.txt"));
}

TEST(FullCase, RefusedSecondCaseLeavesTheFirstInTheReport) {
  ProgramRun run;
  run.input = "2\nproblem.inp\n";
  run.files["problem.inp"] =
      "out.txt\n-\nFirst file case\n1, 0.0012, 0, 0, 0., 4, 1\n1.0, 0.4\n10 2 5 60\n"
      "-\nSecond file case\n1, 0.0012, 0, 0, 0., 12, 1\n1.0, 0.4\n10 2 5 60\n";
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error in data file problem.inp, case 2: Gauss quadrature order 12 is refused; it "
            "must be 4, 8, 16 or 32.\n");
  EXPECT_TRUE(EndsWith(result.out, kRule.substr(1) + "\r\n" + kDataFileErrorStop)) << result.out;
  ASSERT_TRUE(result.files.contains("out.txt"));
  const std::string& report = result.files.at("out.txt");
  EXPECT_EQ(report.find("Second file case"), std::string::npos);
  EXPECT_TRUE(EndsWith(report, kRule + "\r\n")) << report;
}

TEST(FullCase, LongReportNameIsUsedWhole) {
  const std::string longName = "report-file-named-beyond-32-characters.txt";
  ProgramRun run;
  run.input = "2\nproblem.inp\n";
  run.files["problem.inp"] =
      longName + "\n-\nTitle\n1, 0.0012, 0, 0, 0., 4, 1\n1.0, 0.4\n10 2 5 60\n";
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.files.contains(longName));
  EXPECT_FALSE(result.files.contains(longName.substr(0, 32)));
}

TEST(FullCase, GeometryKindChoosesTheCaseDriver) {
  struct Case {
    std::string geometry;
    std::string firstQuestion;
  };
  // Other codes are refused (see the bad-input tests).
  const Case kCases[] = {
      {"1", kSiloFirstQuestion}, {"2", kWallFirstQuestion}, {"3", kBuildingFirstQuestion}};
  for (const Case& c : kCases) {
    SCOPED_TRACE("geometry " + c.geometry);
    ProgramRun run;
    run.input =
        Typed({"1", "out.txt", "Title", c.geometry, "1", "1.0 1.0", "0.0012", "0", "0", "4"});
    const ProgramResult result = RunProgram(run);
    // The keyboard input ends at the driver's first question.
    EXPECT_TRUE(EndsWith(result.out, kGaussQuestion + c.firstQuestion)) << result.out;
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
}  // namespace talmero::testing
