// Keyboard sessions of the program: the start-up and case dialogue as it
// appears on the console byte for byte, the refusals that ask again, the
// shielded-source energy check, the report file name and the case loop.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/app/console_text.h"
#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// A silo case with two groups and a concrete shield, answered up to the
// Gauss order; the silo's geometry questions come next.
const std::vector<std::string> kCaseAnswers = {
    "1",              // 0 entry mode: keyboard
    "out.txt",        // 1 report file
    "Keyboard case",  // 2 title
    "1",              // 3 geometry: silo
    "2",              // 4 groups
    "0.5, 0.4",       // 5 group 1
    "1.25 0.6",       // 6 group 2
    "0.0012",         // 7 air density
    "0",              // 8 intermediate distances
    "2",              // 9 shield: concrete
    "10",             // 10 thickness
    "8",              // 11 Gauss order
};

const std::string kCaseDialogue =
    StartupText() + kReportQuestion + kTitleQuestion + kGeometryQuestion + kGroupCountQuestion +
    "\r\n" + GroupQuestion(1) + GroupQuestion(2) + kAirDensityQuestion + kDistanceQuestion +
    kShieldQuestion + kThicknessQuestion + kGaussQuestion;

// Silo geometry without position warnings: Hs, Hd, R, Xd.
const std::vector<std::string> kSiloAnswers = {"10", "2", "5", "60"};

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

ProgramResult RunTyped(const std::vector<std::string>& lines,
                       std::vector<std::string> arguments = {}) {
  ProgramRun run;
  run.input = Typed(lines);
  run.arguments = std::move(arguments);
  return RunProgram(run);
}

TEST(KeyboardSession, MissingCoefficientFileEndsTheRunAfterTheDescription) {
  const std::string question = "\r\n\r\nEnter type of data entry (=1 keyboard; =2 file) ==> ";
  const std::string description = StartupText().substr(0, StartupText().size() - question.size());
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string missing;
  };
  const Case kCases[] = {
      {"neither file", {}, "LOWGAM.DAT"},
      {"HIGHGAM.DAT missing",
       {{"LOWGAM.DAT", ReadSourceFile("tests/fixtures/LOWGAM.DAT")}},
       "HIGHGAM.DAT"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.fixtureCoefficients = false;
    run.files = c.files;
    run.input = Typed({"1", "out.txt"});
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.out, description);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
    EXPECT_NE(result.err.find(c.missing), std::string::npos) << result.err;
    // A missing input file is not created.
    EXPECT_EQ(result.files.size(), c.files.size());
  }
}

TEST(KeyboardSession, CaseDialogueOpensTheReportBeforeTheGeometry) {
  const ProgramResult result = RunTyped(kCaseAnswers);
  // The keyboard input ends at the silo's first question: the failure exit.
  EXPECT_EQ(result.out, kCaseDialogue + kSiloFirstQuestion);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
  ASSERT_TRUE(result.files.contains("out.txt"));
  EXPECT_EQ(result.files.at("out.txt"), "");
}

const std::string kShieldedEnergyRefusal = "Energy must be <= 10 MeV for a shielded source.\r\n";

TEST(KeyboardSession, ShieldedSpectrumAboveTenMeVAsksForTheMaterialAgain) {
  // Group 1 spread over two lines with an empty line between; group 2 typed
  // with a third number that is ignored. Lead is refused, no shield taken.
  const ProgramResult result = RunTyped({"1", "out.txt", "Too hot", "1", "2", "0.5", "", "0.4",
                                         "12.0 0.6 99", "0.0012", "9", "4", "0", "8"});
  EXPECT_EQ(result.out, StartupText() + kReportQuestion + kTitleQuestion + kGeometryQuestion +
                            kGroupCountQuestion + "\r\n" + GroupQuestion(1) + GroupQuestion(2) +
                            kAirDensityQuestion + kDistanceQuestion + kShieldQuestion +
                            kShieldedEnergyRefusal + kShieldQuestion + kGaussQuestion +
                            kSiloFirstQuestion);
  EXPECT_EQ(result.status, 1);  // the input ends at the geometry
  EXPECT_TRUE(result.files.contains("out.txt"));
}

TEST(KeyboardSession, CrLfLinesAreReadAsPlainLines) {
  const std::vector<std::string> lines = {"1",    "out.txt", "Too hot", "1", "1",
                                          "12 1", "0.0012",  "0",       "3"};
  ProgramRun plain;
  plain.input = Typed(lines);
  ProgramRun crlf;
  crlf.input = WithCrLf(Typed(lines));
  const ProgramResult expected = RunProgram(plain);
  const ProgramResult got = RunProgram(crlf);
  EXPECT_TRUE(EndsWith(expected.out, kShieldQuestion + kShieldedEnergyRefusal + kShieldQuestion))
      << expected.out;
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.status, 1);
}

TEST(KeyboardSession, NoGroupsAndNoShieldAskNeitherGroupsNorThickness) {
  const ProgramResult result = RunTyped({"1", "out.txt", "", "1", "0", "0.0012", "0", "0", "4"});
  // The empty record before the groups stays open when no group is asked, so
  // the air density question follows an empty line.
  EXPECT_EQ(result.out, StartupText() + kReportQuestion + kTitleQuestion + kGeometryQuestion +
                            kGroupCountQuestion + "\r\n" + kAirDensityQuestion + kDistanceQuestion +
                            kShieldQuestion + kGaussQuestion + kSiloFirstQuestion);
}

TEST(KeyboardSession, EntryModeOtherThanOneOrTwoIsAskedAgain) {
  // 3, 0 and a null value (which leaves the mode at 0) are refused.
  const ProgramResult result = RunTyped({"3", "0", ",", "1"});
  const std::string refusal = "Type of data entry must be 1 (keyboard) or 2 (file).";
  const std::string question = "\r\n\r\nEnter type of data entry (=1 keyboard; =2 file) ==> ";
  EXPECT_EQ(result.out, StartupText() + refusal + question + refusal + question + refusal +
                            question + kReportQuestion);
  EXPECT_EQ(result.status, 1);  // the input ends at the report file name
}

TEST(KeyboardSession, MalformedAnswerIsNamedAndAskedAgain) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string out;
  };
  const std::string entryQuestion = "\r\nEnter type of data entry (=1 keyboard; =2 file) ==> ";
  const Case kCases[] = {
      {"real for the entry mode",
       {"3.5"},
       StartupText() + "Expected a whole number, not \"3.5\".\r\n" + entryQuestion},
      {"letters for the air density",
       {"1", "out.txt", "t", "1", "0", "0.0O12"},
       StartupText() + kReportQuestion + kTitleQuestion + kGeometryQuestion + kGroupCountQuestion +
           "\r\n" + kAirDensityQuestion + "Expected a number, not \"0.0O12\".\r\n" +
           kAirDensityQuestion},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunTyped(c.lines);
    EXPECT_EQ(result.out, c.out);
    // The end of the keyboard input is still the failure exit.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
    EXPECT_NE(result.err.find("End of file during read of file (keyboard)"), std::string::npos);
  }
}

TEST(KeyboardSession, RefusedAnswersAreNamedAndAskedAgain) {
  struct Case {
    std::size_t answer;                // index in kCaseAnswers of the refused question
    std::vector<std::string> refused;  // typed before the answer of kCaseAnswers
    std::string shown;                 // question, message and the question again
  };
  const std::string groups = "Number of energy groups must be from 0 to 99.";
  const std::string emid = "Emid must be from .02 to 100 MeV.";
  const std::string air = "Air density must be from 1e-7 to 0.01 g/cm^3.";
  const std::string geometry = "Geometry type must be 1, 2 or 3.";
  const std::string frequency = "Frequency must be from 0 to 1e20.";
  const std::string distances = "Number of intermediate distances must be from 0 to 10000.";
  const std::string thickness = "Shield mass thickness must be from 0 to 1e5 g/cm^2.";
  const std::string shielded = "Energy must be <= 10 MeV for a shielded source.";
  const std::string notWhole = "Expected a whole number, not ";
  const std::string notNumber = "Expected a number, not ";
  const std::string shield = "Shield material must be 0, 1, 2, 3 or 4.";
  const std::string gauss = "Gauss quadrature order must be 4, 8, 16 or 32.";
  const Case kCases[] = {
      {3, {"4"}, kGeometryQuestion + geometry + "\r\n" + kGeometryQuestion + kGroupCountQuestion},
      {3, {"7", "-7"}, kGeometryQuestion + geometry + "\r\n" + kGeometryQuestion + geometry},
      {3, {"abc"}, kGeometryQuestion + notWhole + "\"abc\".\r\n" + kGeometryQuestion},
      {4,
       {"100"},
       kGroupCountQuestion + groups + "\r\n" + kGroupCountQuestion + "\r\n" + GroupQuestion(1)},
      {4, {"-1"}, kGroupCountQuestion + groups + "\r\n" + kGroupCountQuestion},
      {5, {"0.01 0.4"}, GroupQuestion(1) + emid + "\r\n" + GroupQuestion(1) + GroupQuestion(2)},
      {5, {", 0.4"}, GroupQuestion(1) + emid + "\r\n" + GroupQuestion(1)},  // null keeps Emid 0
      {6, {"101 0.6"}, GroupQuestion(2) + emid + "\r\n" + GroupQuestion(2) + kAirDensityQuestion},
      {5, {"0.5 -1"}, GroupQuestion(1) + frequency + "\r\n" + GroupQuestion(1) + GroupQuestion(2)},
      // An answer that cannot be read keeps the values as they were before it.
      // The slash after it keeps Emid 0 of before the question, which is refused.
      {5,
       {"0.5 2m", "/"},
       GroupQuestion(1) + notNumber + "\"2m\".\r\n" + GroupQuestion(1) + emid + "\r\n" +
           GroupQuestion(1)},
      {6,
       {"abc", "0*1 1"},
       GroupQuestion(2) + notNumber + "\"abc\".\r\n" + GroupQuestion(2) + notNumber +
           "\"0*1\".\r\n" + GroupQuestion(2) + kAirDensityQuestion},
      {7, {"0"}, kAirDensityQuestion + air + "\r\n" + kAirDensityQuestion + kDistanceQuestion},
      {7, {"1.2"}, kAirDensityQuestion + air + "\r\n" + kAirDensityQuestion + kDistanceQuestion},
      {7, {"1e-8"}, kAirDensityQuestion + air + "\r\n" + kAirDensityQuestion},
      {8, {"-1"}, kDistanceQuestion + distances + "\r\n" + kDistanceQuestion + kShieldQuestion},
      {8, {"10001"}, kDistanceQuestion + distances + "\r\n" + kDistanceQuestion},
      {8, {"3.5"}, kDistanceQuestion + notWhole + "\"3.5\".\r\n" + kDistanceQuestion},
      {10, {"-60"}, kThicknessQuestion + thickness + "\r\n" + kThicknessQuestion + kGaussQuestion},
      {10, {"-1e5"}, kThicknessQuestion + thickness + "\r\n" + kThicknessQuestion},
      {7, {"-0.0012"}, kAirDensityQuestion + air + "\r\n" + kAirDensityQuestion},
      {7, {"/"}, kAirDensityQuestion + air + "\r\n" + kAirDensityQuestion},  // slash keeps 0
      {9, {"5"}, kShieldQuestion + shield + "\r\n" + kShieldQuestion + kThicknessQuestion},
      {9, {"-1"}, kShieldQuestion + shield + "\r\n" + kShieldQuestion},
      {11, {"10"}, kGaussQuestion + gauss + "\r\n" + kGaussQuestion + kSiloFirstQuestion},
      {11,
       {"0", "2"},
       kGaussQuestion + gauss + "\r\n" + kGaussQuestion + gauss + "\r\n" + kGaussQuestion},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    std::vector<std::string> lines = kCaseAnswers;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(c.answer), c.refused.begin(),
                 c.refused.end());
    const ProgramResult result = RunTyped(lines);
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
    // Once answered, the case goes on to the geometry as without the refusal.
    EXPECT_TRUE(EndsWith(result.out, kGaussQuestion + kSiloFirstQuestion)) << result.out;
    EXPECT_TRUE(result.files.contains("out.txt"));
  }
}

TEST(KeyboardSession, EveryShieldedGroupIsCheckedAgainstTenMeV) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // from the group count to the material
    bool refused;
  };
  const Case kCases[] = {
      {"an earlier group above 10 MeV", {"2", "12 0.5", "5 0.5", "0.0012", "0", "4"}, true},
      {"the last group above 10 MeV", {"2", "5 0.5", "10.000001 0.5", "0.0012", "0", "1"}, true},
      {"exactly 10 MeV", {"2", "10 0.5", "10 0.5", "0.0012", "0", "3"}, false},
      {"above 10 MeV without a shield", {"1", "50 1", "0.0012", "0", "0"}, false},
      {"no groups", {"0", "0.0012", "0", "4"}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunTyped(Joined({"1", "out.txt", "Energy check", "1"}, c.answers));
    EXPECT_EQ(result.status, 1);  // the input ends at the next question
    if (c.refused) {
      EXPECT_TRUE(EndsWith(result.out, kShieldQuestion + kShieldedEnergyRefusal + kShieldQuestion))
          << result.out;
    } else {
      EXPECT_EQ(result.out.find("Energy must be"), std::string::npos) << result.out;
    }
  }
}

TEST(KeyboardSession, BlankReportNameIsResolvedWhenTheReportOpens) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> typedAtOpen;  // answers to the UNIT 12 prompt
    std::string shown;                     // from the Gauss question to the silo's first
    std::string reportName;
  };
  const Case kCases[] = {
      {"from the command line",
       {"from-args.txt"},
       {},
       kGaussQuestion + kSiloFirstQuestion,
       "from-args.txt"},
      {"typed at the UNIT prompt",
       {},
       {"typed.txt"},
       kGaussQuestion + BlankNamePrompt(12) + kSiloFirstQuestion,
       "typed.txt"},
      {"a blank UNIT answer asks again",
       {},
       {"", "  typed.txt "},
       kGaussQuestion + BlankNamePrompt(12) + BlankNamePrompt(12) + kSiloFirstQuestion,
       "typed.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = kCaseAnswers;
    lines[1] = "   ";
    const ProgramResult result = RunTyped(Joined(lines, c.typedAtOpen), c.arguments);
    EXPECT_TRUE(EndsWith(result.out, c.shown)) << result.out;
    // The report name question itself is not repeated.
    EXPECT_EQ(CountOf(result.out, kReportQuestion), 1u);
    EXPECT_TRUE(result.files.contains(c.reportName));
  }
}

TEST(KeyboardSession, ReportNamedAsACoefficientFileIsAskedAgain) {
  const std::string refusal =
      "The report file must not be LOWGAM.DAT or HIGHGAM.DAT: give another name.";
  struct Case {
    const char* what;
    std::vector<std::string> reportAnswers;  // typed at the report question
    std::vector<std::string> arguments;
    std::vector<std::string> typedAtOpen;
    std::string shown;
  };
  const Case kCases[] = {
      {"typed",
       {"LOWGAM.DAT", "out.txt"},
       {},
       {},
       kReportQuestion + refusal + "\r\n" + kReportQuestion + kTitleQuestion},
      {"under other spellings",
       {"./HIGHGAM.DAT", "  LOWGAM.DAT", "out.txt"},
       {},
       {},
       kReportQuestion + refusal + "\r\n" + kReportQuestion + refusal + "\r\n" + kReportQuestion +
           kTitleQuestion},
      {"blank, from the command line",
       {""},
       {"LOWGAM.DAT", "out.txt"},
       {},
       kGaussQuestion + refusal + "\r\n" + kSiloFirstQuestion},
      {"blank, at the UNIT prompt",
       {""},
       {"HIGHGAM.DAT"},
       {"LOWGAM.DAT", "out.txt"},
       kGaussQuestion + refusal + "\r\n" + BlankNamePrompt(12) + refusal + "\r\n" +
           BlankNamePrompt(12) + kSiloFirstQuestion},
  };
  const std::string low = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
  const std::string high = ReadSourceFile("tests/fixtures/HIGHGAM.DAT");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = {"1"};
    lines = Joined(lines, c.reportAnswers);
    lines = Joined(lines, std::vector<std::string>(kCaseAnswers.begin() + 2, kCaseAnswers.end()));
    const ProgramResult result = RunTyped(Joined(lines, c.typedAtOpen), c.arguments);
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
    EXPECT_TRUE(EndsWith(result.out, kSiloFirstQuestion)) << result.out;
    EXPECT_TRUE(result.files.contains("out.txt"));
    EXPECT_EQ(result.files.at("LOWGAM.DAT"), low);
    EXPECT_EQ(result.files.at("HIGHGAM.DAT"), high);
  }
}

}  // namespace
}  // namespace talmero::testing
