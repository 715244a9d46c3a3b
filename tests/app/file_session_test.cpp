// Problem-data-file sessions up to the geometry step: how the file's report
// name, separator, title, case record and spectrum records are read, the
// silent stop at the end of the file, the refused values, and the file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/console_text.h"
#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// Runs the whole program once per table row, on typed answers and a problem data file given as
// text, and compares the console output, exit status, error stream and remaining files with exact
// expectations. Three endings are told apart: a silent stop with status 0 when the data runs out,
// a stop line plus one error line with status 1 for a refused value, and a failure diagnostic with
// status 1 and no stop line. Expected console texts are built on the prefix below, which holds
// everything printed up to the question for the data file's name.
const std::string kFileStart = StartupText() + kDataFileQuestion;

// The contents are stored as problem.inp whatever is typed, so a caller varies typed and arguments
// only to change how that name reaches the program. Tests that need another file name, or no data
// file, build their own ProgramRun.
ProgramResult RunDataFile(const std::string& contents,
                          const std::string& typed = "2\nproblem.inp\n",
                          std::vector<std::string> arguments = {}) {
  ProgramRun run;
  run.input = typed;
  run.files["problem.inp"] = contents;
  run.arguments = std::move(arguments);
  return RunProgram(run);
}

// Compared as a whole vector, so one extra name, such as a report file, fails the test; the order
// must match what FileNames returns. The two coefficient files are present although RunDataFile
// adds only problem.inp.
const std::vector<std::string> kInputFiles = {"HIGHGAM.DAT", "LOWGAM.DAT", "problem.inp"};

TEST(FileSession, EndOfTheFileBeforeACaseIsCompleteStopsSilently) {
  struct Case {
    const char* what;
    std::string contents;
  };
  // Each row cuts the file one step later. The case record has seven values and may run over
  // several lines: the fifth row supplies four of them on two lines. The last row announces 2
  // groups and gives one.
  const Case kCases[] = {
      {"empty file", ""},
      {"only the report name", "out.txt\n"},
      {"after the separator", "out.txt\n-\n"},
      {"after the title", "out.txt\n-\nTitle\n"},
      {"inside the case record", "out.txt\n-\nTitle\n1, 0.0012, 0,\n0\n"},
      {"inside the spectrum", "out.txt\n-\nTitle\n1, 0.0012, 0, 0, 0., 8, 2\n0.5, 0.4\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunDataFile(c.contents);
    EXPECT_EQ(result.out, kFileStart + kStopLine);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The report file is opened only after a whole case has been read.
    EXPECT_EQ(FileNames(result), kInputFiles);
  }
}

TEST(FileSession, RefusedValuesStopBeforeTheReportIsOpened) {
  struct Case {
    std::string record;  // the case record, then its group records
    std::string stop;
    std::string reason;  // the error stream's line after "...case 1: "
  };
  // The record's values are, in order, geometry type, air density, number of intermediate
  // distances, shield material, shield thickness, Gauss order and number of groups. Each refused
  // row spoils one value, so the reason can come from that value alone. 2147483646 still fits a
  // 32-bit int, so it has to be caught by the range check and not as an unreadable number. In the
  // kEnergyStop rows, 12 MeV lies within the general .02 to 100 range and is refused only because
  // a shield is present.
  const Case kCases[] = {
      {"4, 0.0012, 0, 0, 0., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Geometry type 4 is refused; it must be 1, 2 or 3."},
      {"-7, 0.0012, 0, 0, 0., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Geometry type -7 is refused; it must be 1, 2 or 3."},
      {"1, 0.0012, 0, 0, 0., 8, 100\n0.5, 0.4\n", kDataFileErrorStop,
       "Number of energy groups 100 is refused; it must be from 0 to 99."},
      {"1, 0.0012, 0, 0, 0., 8, -1\n", kDataFileErrorStop,
       "Number of energy groups -1 is refused; it must be from 0 to 99."},
      {"1, 0.0012, 0, 0, 0., 10, 1\n0.5, 1\n", kDataFileErrorStop,
       "Gauss quadrature order 10 is refused; it must be 4, 8, 16 or 32."},
      {"1, 0.0012, 0, 5, 10., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Shield material 5 is refused; it must be 0, 1, 2, 3 or 4."},
      {"1, 0.0012, 0, -1, 10., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Shield material -1 is refused; it must be 0, 1, 2, 3 or 4."},
      {"1, 0.0012, 0, 4, -60., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Shield mass thickness -60 is refused; it must be from 0 to 1e5 g/cm^2."},
      // Without a shield the thickness read is discarded.
      {"1, 0.0012, 0, 0, -60., 8, 1\n0.5, 1\n", "", ""},
      {"1, 0., 0, 0, 0., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Air density 0 is refused; it must be from 1e-7 to 0.01 g/cm^3."},
      {"1, -0.0012, 0, 0, 0., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Air density -0.0012 is refused; it must be from 1e-7 to 0.01 g/cm^3."},
      {"1, 1.2, 0, 0, 0., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Air density 1.2 is refused; it must be from 1e-7 to 0.01 g/cm^3."},
      {"1, 0.0012, -1, 0, 0., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Number of intermediate distances -1 is refused; it must be from 0 to 10000."},
      {"1, 0.0012, 2147483646, 0, 0., 8, 1\n0.5, 1\n", kDataFileErrorStop,
       "Number of intermediate distances 2147483646 is refused; it must be from 0 to 10000."},
      {"1, 0.0012, 0, 0, 0., 8, 2\n0.5, 0.4\n0.01, 0.6\n", kDataFileErrorStop,
       "Emid 0.01 of group 2 is refused; it must be from .02 to 100 MeV."},
      {"1, 0.0012, 0, 0, 0., 8, 1\n101, 1\n", kDataFileErrorStop,
       "Emid 101 of group 1 is refused; it must be from .02 to 100 MeV."},
      {"1, 0.0012, 0, 0, 0., 8, 2\n0.5, 1\n1.0, -0.5\n", kDataFileErrorStop,
       "Frequency -0.5 of group 2 is refused; it must be from 0 to 1e20."},
      {"1, 0.0012, 0, 4, 10., 8, 2\n12, 0.5\n5, 0.5\n", kEnergyStop,
       "Emid 12 of group 1 is refused with a shield; it must be at most 10 MeV."},
      {"1, 0.0012, 0, 2, 10., 8, 2\n5, 0.5\n12, 0.5\n", kEnergyStop,
       "Emid 12 of group 2 is refused with a shield; it must be at most 10 MeV."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.record);
    // The last line completes the case with its geometry, which the accepted row needs to run to
    // its end. The row announcing 100 groups supplies just one, so its count has to be refused
    // before the spectrum is read; otherwise the data would run out first.
    const ProgramResult result = RunDataFile("out.txt\n-\nTitle\n" + c.record + "10 2 5 60\n");
    // An empty reason marks a row that is accepted. That run goes on past the geometry step, so
    // the console text and file list expected below do not apply to it.
    if (c.reason.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.out, kFileStart + c.stop);
    // A run stopped on bad data is no success: one line names file, case and value.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error in data file problem.inp, case 1: " + c.reason + "\n");
    EXPECT_EQ(FileNames(result), kInputFiles);
  }
}

TEST(FileSession, MalformedValueIsTheFailureExit) {
  // 9.5 stands where the whole number of intermediate distances belongs. It cannot be read as one,
  // so no range message or stop line is expected, unlike the refused values above.
  const ProgramResult result =
      RunDataFile("out.txt\n-\nTitle\n1, 0.0012, 9.5, 0, 0., 8, 1\n0.5, 1\n10 2 5 60\n");
  EXPECT_EQ(result.out, kFileStart);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
  EXPECT_NE(result.err.find("problem.inp"), std::string::npos) << result.err;
  EXPECT_EQ(FileNames(result), kInputFiles);
}

TEST(FileSession, MissingDataFileIsTheFailureExitAndIsNotCreated) {
  ProgramRun run;
  run.input = "2\nmissing.inp\n";
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.out, kFileStart);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
  EXPECT_NE(result.err.find("missing.inp"), std::string::npos) << result.err;
  // Opening the missing name in a mode that creates files would leave missing.inp in this list.
  EXPECT_EQ(FileNames(result), (std::vector<std::string>{"HIGHGAM.DAT", "LOWGAM.DAT"}));
}

TEST(FileSession, FileNamesAreUsedWhole) {
  const std::string longName = "problem-data-file-named-beyond-32-characters.inp";
  ProgramRun run;
  run.input = "2\n" + longName + "\n";
  // The name cut to 32 characters names another file, which must not be read.
  run.files[longName.substr(0, 32)] = "cut.txt\n";
  // Only the 32-character name exists in this run. A program that cut the name would read that
  // file, reach its end after the report name and stop with status 0, so status 1 shows the full
  // name was looked up.
  EXPECT_EQ(RunProgram(run).status, 1);
  run.files[longName] = "out.txt\n";
  const ProgramResult whole = RunProgram(run);
  EXPECT_EQ(whole.out, kFileStart + kStopLine);
  EXPECT_EQ(whole.status, 0);
}

TEST(FileSession, BlankDataFileNameTakesTheCommandLineOrAsks) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<std::string> arguments;
    std::string out;
  };
  // The first row leaves the name empty and the command line supplies it. In the second, two
  // spaces also count as blank, and with no argument left the program prompts and reads the name
  // from the next typed line.
  const Case kCases[] = {
      {"from the command line", "2\n\n", {"problem.inp"}, kFileStart + kStopLine},
      {"at the UNIT prompt",
       "2\n  \nproblem.inp\n",
       {},
       kFileStart + BlankNamePrompt(18) + kStopLine},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunDataFile("out.txt\n", c.typed, c.arguments);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, 0);
  }
}

TEST(FileSession, CrLfDataFileNameIsReadWithoutItsCarriageReturn) {
  // A carriage return kept in the typed name would make it differ from problem.inp, and the run
  // would end like the missing file above, with status 1.
  const ProgramResult result = RunDataFile("out.txt\r\n", "2\r\nproblem.inp\r\n");
  EXPECT_EQ(result.out, kFileStart + kStopLine);
  EXPECT_EQ(result.status, 0);
}

TEST(FileSession, ReportNamedAsAnInputFileIsTheFailureExit) {
  // The case is complete and valid because the report is opened only after a whole case has been
  // read; a shorter one would stop silently before the name clash could be noticed.
  const std::string caseLines = "-\nTitle\n1, 0.0012, 0, 0, 0., 8, 1\n0.5, 1\n10 2 5 60\n";
  struct Case {
    const char* what;
    std::string reportLine;
    std::string typed;
    std::vector<std::string> arguments;
    std::string out;
    std::string named;  // the name the diagnostic gives
  };
  // In the last row the blank typed name takes the only argument, problem.inp, as the data file.
  // The report name in the file is blank too, so with no argument left the program prompts, and
  // the typed answer names the data file again.
  const Case kCases[] = {
      {"the data file itself", "problem.inp", "2\nproblem.inp\n", {}, kFileStart, "problem.inp"},
      {"the data file by another path",
       "./problem.inp",
       "2\nproblem.inp\n",
       {},
       kFileStart,
       "./problem.inp"},
      {"a coefficient file", "LOWGAM.DAT", "2\nproblem.inp\n", {}, kFileStart, "LOWGAM.DAT"},
      {"a coefficient file with blanks",
       "  HIGHGAM.DAT  ",
       "2\nproblem.inp\n",
       {},
       kFileStart,
       "HIGHGAM.DAT"},
      {"blank, typed at the UNIT prompt",
       "",
       "2\n\nproblem.inp\n",
       {"problem.inp"},
       kFileStart + BlankNamePrompt(12),
       "problem.inp"},
  };
  const std::string low = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string contents = c.reportLine + "\n" + caseLines;
    const ProgramResult result = RunDataFile(contents, c.typed, c.arguments);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
    // The diagnostic names the file as the system knows it, blanks trimmed.
    EXPECT_NE(result.err.find(" " + c.named + "\n- "), std::string::npos) << result.err;
    EXPECT_EQ(FileNames(result), kInputFiles);
    // The name list alone would not reveal a file emptied by being opened for writing, so the
    // contents are compared as well.
    EXPECT_EQ(result.files.at("problem.inp"), contents);
    EXPECT_EQ(result.files.at("LOWGAM.DAT"), low);
  }
}

}  // namespace
}  // namespace talmero::testing
