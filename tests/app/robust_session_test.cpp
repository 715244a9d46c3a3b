// Sessions that must lose nothing: a run ended by a signal keeps every
// completed case in the report and the tables; no input file is ever
// overwritten and no output takes a coefficient file's name; file names are
// used whole or refused; symbolic links are followed in the same-file
// checks; a long batch writes its tables case by case.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#if TALMERO_WITH_JSON
#include <nlohmann/json.hpp>
#endif

#include "tests/app/console_text.h"
#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// One silo case at the keyboard, up to the question after it.
const std::vector<std::string> kSiloAnswers = {
    "1", "out.txt", "Title", "1", "1", "1.25, 1.0", "0.0012", "4", "0", "8", "2", "-4", "8", "40"};

ProgramRun KeyboardRun(const std::vector<std::string>& answers) {
  ProgramRun run;
  run.arguments = {"--csv", "t.csv"};
#if TALMERO_WITH_JSON
  run.arguments.insert(run.arguments.end(), {"--json", "t.json"});
#endif
  run.input = Typed(answers);
  return run;
}

std::string InterruptedMessage(const char* signal) {
  return std::string("\nRun interrupted by ") + signal +
         "\n- the report and the tables hold every case completed before it\n";
}

// At every question after a completed case the run ends by the signal, and
// its report and tables are those of the same run ended by a "no".
TEST(RobustSession, ASignalAtAQuestionKeepsEveryCompletedCase) {
  std::vector<std::string> answered = kSiloAnswers;
  answered.push_back("n");
  const ProgramResult finished = RunProgram(KeyboardRun(answered));
  ASSERT_EQ(finished.status, 0) << finished.err;

  struct Case {
    int signal;
    const char* name;
    std::vector<std::string> answers;
    std::string question;
  };
  std::vector<std::string> secondCase = kSiloAnswers;
  secondCase.push_back("y");
  std::vector<std::string> secondGauss = secondCase;
  secondGauss.insert(secondGauss.end(), {"Two", "1", "1", "1.25 1", "0.0012", "4", "0"});
  const Case kCases[] = {
      {SIGINT, "SIGINT", kSiloAnswers, kAnotherCaseQuestion},
      {SIGTERM, "SIGTERM", kSiloAnswers, kAnotherCaseQuestion},
      {SIGHUP, "SIGHUP", kSiloAnswers, kAnotherCaseQuestion},
      {SIGINT, "SIGINT", secondCase, kTitleQuestion},
      {SIGTERM, "SIGTERM", secondGauss, kGaussQuestion},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " at" + c.question);
    ProgramRun run = KeyboardRun(c.answers);
    run.signal = c.signal;
    run.signalAfter = c.question;
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(result.err, InterruptedMessage(c.name));
    EXPECT_EQ(result.files, finished.files);
  }
}

TEST(RobustSession, ASignalBeforeTheFirstCaseLeavesNoFile) {
  ProgramRun run = KeyboardRun({"1", "out.txt"});
  run.signal = SIGINT;
  run.signalAfter = kTitleQuestion;
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(FileNames(result), (std::vector<std::string>{"HIGHGAM.DAT", "LOWGAM.DAT"}));
}

// A problem data file of many cases.
std::string ManyCases(int count, const std::string& reportName = "many.out") {
  std::string file = reportName + "\n";
  for (int k = 1; k <= count; ++k) {
    file += "-\nCase " + std::to_string(k) + "\n1, 0.0012, 9, 0, 0., 8, 1\n1.25, 1\n2., -4., 8., " +
            std::to_string(20 + k) + ".\n";
  }
  return file;
}

std::size_t ReportCases(const std::string& report) {
  return CountOf(report, "SKYSHINE DOSES");
}

// Ended in the middle of a file run: the report, the CSV and the JSON hold
// the same completed cases, each whole, and the JSON is a valid document.
TEST(RobustSession, ASignalInAFileRunLeavesTheSameWholeCasesEverywhere) {
  ProgramRun run;
  run.arguments = {"--quiet", "--input", "many.inp", "--csv", "t.csv"};
#if TALMERO_WITH_JSON
  run.arguments.insert(run.arguments.end(), {"--json", "t.json"});
#endif
  run.files["many.inp"] = ManyCases(3000);
  run.signal = SIGTERM;
  run.signalAfterFile = "t.csv";
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.err, InterruptedMessage("SIGTERM"));
  const std::size_t cases = ReportCases(result.files.at("many.out"));
  EXPECT_GE(cases, 1u);
  EXPECT_LT(cases, 3000u);
  EXPECT_EQ(CountOf(result.files.at("t.csv"), "\n"), 1 + 10 * cases);
#if TALMERO_WITH_JSON
  const nlohmann::json document = nlohmann::json::parse(result.files.at("t.json"));
  EXPECT_EQ(document["cases"].size(), cases);
  EXPECT_EQ(document["cases"].back()["rows"].size(), 10u);
#endif
}

// The tables of a long batch, written case by case, are those of the whole.
TEST(RobustSession, ALongBatchWritesEveryCaseToEveryTable) {
  ProgramRun run;
  run.arguments = {"--quiet", "--input", "many.inp", "--csv", "t.csv"};
#if TALMERO_WITH_JSON
  run.arguments.insert(run.arguments.end(), {"--json", "t.json"});
#endif
#if TALMERO_WITH_PLOT
  run.arguments.insert(run.arguments.end(), {"--plot", "t.svg"});
#endif
  run.files["many.inp"] = ManyCases(300);
  const ProgramResult result = RunProgram(run);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReportCases(result.files.at("many.out")), 300u);
  EXPECT_EQ(CountOf(result.files.at("t.csv"), "\n"), 1u + 3000u);
  EXPECT_NE(result.files.at("t.csv").find("\n300,Case 300,silo,10,"), std::string::npos);
#if TALMERO_WITH_JSON
  const nlohmann::json document = nlohmann::json::parse(result.files.at("t.json"));
  EXPECT_EQ(document["cases"].size(), 300u);
  EXPECT_EQ(document["cases"].back()["case"], 300);
#endif
#if TALMERO_WITH_PLOT
  // The title names every case: the picture was drawn again at the end.
  std::string title;
  for (const char c : std::string("Skyshine dose of 300 cases")) {
    title += "&#x" + std::string(1, "0123456789abcdef"[(c >> 4) & 0xF]) +
             std::string(1, "0123456789abcdef"[c & 0xF]) + ";";
  }
  EXPECT_NE(result.files.at("t.svg").find(title), std::string::npos);
#endif
}

// A problem data file that an output names, typed or given as a NAME, is
// refused before anything is written: it stays as it was.
TEST(RobustSession, TheProblemDataFileIsNeverAnOutput) {
  const std::string data = ManyCases(2);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case kCases[] = {
      {"typed", {"--csv", "many.inp"}, "2\nmany.inp\n"},
      {"typed, another spelling", {"--csv", "./many.inp"}, "2\nmany.inp\n"},
      {"a NAME for a blank answer", {"--csv", "many.inp", "many.inp"}, "2\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.arguments = c.arguments;
    run.input = c.input;
    run.files["many.inp"] = data;
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsFailureDiagnostic(result.err)) << result.err;
    EXPECT_NE(result.err.find("Problem data file is an output file"), std::string::npos);
    EXPECT_EQ(result.files.at("many.inp"), data);
    EXPECT_EQ(result.files.count("many.out"), 0u);
  }
}

const std::string kQuantityFixtures =
    std::string(TALMERO_SOURCE_DIR) + "/tests/fixtures/quantities";

// No output takes a coefficient file's name, even where that file is not
// one this run loads: it would be the coefficient file of a later run.
TEST(RobustSession, NoOutputTakesACoefficientFileName) {
  const std::string low = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
  for (const char* name : {"LOWGAM.DAT", "./HIGHGAM.DAT"}) {
    SCOPED_TRACE(name);
    ProgramRun run;
    run.arguments = {"--quantity", "h10", "--input", "silo.inp"};
    run.environment["TALMERO_DATA"] = kQuantityFixtures;
    run.files["silo.inp"] = std::string(name) + "\n" + ManyCases(1).substr(9);
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Report file is an input file"), std::string::npos) << result.err;
    EXPECT_EQ(result.files.at("LOWGAM.DAT"), low);
  }
  // At the keyboard the name is asked again.
  ProgramRun keyboard;
  keyboard.arguments = {"--quantity", "h10"};
  keyboard.environment["TALMERO_DATA"] = kQuantityFixtures;
  keyboard.input = Typed({"1", "LOWGAM.DAT"});
  const ProgramResult asked = RunProgram(keyboard);
  EXPECT_EQ(CountOf(asked.out, kReportQuestion), 2u);
  EXPECT_NE(asked.out.find("The report file must not be LOWGAM.DAT or HIGHGAM.DAT"),
            std::string::npos);
  EXPECT_EQ(asked.files.at("LOWGAM.DAT"), low);

  // An output named like a coefficient file in a folder without one.
  ProgramRun plot;
  plot.fixtureCoefficients = false;
  plot.arguments = {"--csv", "LOWGAM.DAT", "--input", "silo.inp"};
  plot.environment["TALMERO_DATA"] = std::string(TALMERO_SOURCE_DIR) + "/tests/fixtures";
  plot.files["silo.inp"] = ManyCases(1);
  const ProgramResult refused = RunProgram(plot);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "talmero: --csv LOWGAM.DAT would take the name of a coefficient file (LOWGAM.DAT or "
            "HIGHGAM.DAT) (talmero --help lists the options)\n");
  EXPECT_EQ(FileNames(refused), (std::vector<std::string>{"silo.inp"}));
}

// A name too long to be a file name is refused, never cut to a shorter one.
TEST(RobustSession, AFileNameIsUsedWholeOrRefused) {
  const std::string longName = "out.txt" + std::string(4095, ' ') + "x";
  ProgramRun keyboard;
  keyboard.input = Typed({"1", longName});
  const ProgramResult asked = RunProgram(keyboard);
  EXPECT_EQ(CountOf(asked.out, kReportQuestion), 2u);
  EXPECT_NE(asked.out.find("A file name must be at most 4095 characters long: give another name."),
            std::string::npos);

  ProgramRun file;
  file.arguments = {"--input", "many.inp"};
  file.files["many.inp"] = longName + "\n" + ManyCases(1).substr(9);
  const ProgramResult refused = RunProgram(file);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(IsFailureDiagnostic(refused.err)) << refused.err;
  EXPECT_NE(refused.err.find("- the file name is longer than 4095 characters"), std::string::npos);
  EXPECT_EQ(FileNames(refused),
            (std::vector<std::string>{"HIGHGAM.DAT", "LOWGAM.DAT", "many.inp"}));

  ProgramRun option;
  option.arguments = {"--csv", std::string(5000, 'c')};
  EXPECT_EQ(RunProgram(option).status, 2);
}

// Dangling links to one file are that file in the same-file checks.
TEST(RobustSession, DanglingLinksToOneFileAreTheSameFile) {
  ProgramRun outputs;
  outputs.links = {{"a.csv", "target.txt"}, {"b.json", "./target.txt"}};
  outputs.arguments = {"--csv", "a.csv", "--json", "b.json"};
#if TALMERO_WITH_JSON
  EXPECT_EQ(RunProgram(outputs).status, 2);
#endif
  ProgramRun report;
  report.links = {{"a.csv", "target.txt"}};
  report.arguments = {"--csv", "a.csv", "--input", "many.inp"};
  report.files["many.inp"] = ManyCases(1, "target.txt");
  const ProgramResult result = RunProgram(report);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Report file is an output file"), std::string::npos) << result.err;
}

// A coefficient file's label is free text: one that names another energy is
// a warning on the error stream, and the run is the same.
TEST(RobustSession, ACoefficientLabelOfAnotherEnergyIsOnlyAWarning) {
  ProgramRun plain;
  plain.arguments = {"--input", "many.inp"};
  plain.files["many.inp"] = ManyCases(1);
  const ProgramResult expected = RunProgram(plain);
  ProgramRun labelled = plain;
  std::string low = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
  low.replace(0, low.find('\n'), "Set 1: 2 keV");
  labelled.files["LOWGAM.DAT"] = low;
  labelled.fixtureCoefficients = false;
  labelled.files["HIGHGAM.DAT"] = ReadSourceFile("tests/fixtures/HIGHGAM.DAT");
  const ProgramResult result = RunProgram(labelled);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expected.out);
  EXPECT_EQ(result.files.at("many.out"), expected.files.at("many.out"));
  EXPECT_EQ(result.err,
            "Warning: LOWGAM.DAT line 1: the label \"Set 1: 2 keV\" names no energy of 0.02 MeV; "
            "the block is read as the grid's 0.02 MeV\n");
}

}  // namespace
}  // namespace talmero::testing
