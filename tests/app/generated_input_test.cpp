// Generated input, seeded: a few thousand random and mutated problem data
// files, keyboard streams and coefficient files run through the program, with
// and without the options of tables, quantity and activity, and keyboard
// sessions ended by a signal at one of their questions. Each run must end
// with exit status 0 or 1 (2 for an unusable command line, or by the signal
// sent), without a sanitizer report, without a NaN or an infinity printed on
// the console or in any file, with its input files as they were, and, ended
// by a signal, with the same whole cases in its report and its table.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/app/input_generator.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// A run that loops or computes for ever is killed after this and fails.
constexpr int kCpuSecondsLimit = 20;

// The sanitizers exit with a status of their own, so that a report cannot
// pass for the program's failure exit.
constexpr int kSanitizerStatus = 86;

std::string Shown(const std::string& bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n\n";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

// The names the field editor gives a NaN and an infinity, and those of the
// tables: a CSV field "inf" or "nan", a JSON null (a number it could not write).
bool PrintsNonFinite(const std::string& text) {
  static const std::regex kTableNonFinite(",-?(inf|nan)[,\n]|: null[,\n]");
  return text.find("NaN") != std::string::npos || text.find("Inf") != std::string::npos ||
         std::regex_search(text, kTableNonFinite);
}

// The completed cases a report and a CSV table hold.
std::size_t ReportCases(const std::string& report) {
  std::size_t count = 0;
  for (std::size_t at = report.find("SKYSHINE DOSES"); at != std::string::npos;
       at = report.find("SKYSHINE DOSES", at + 1)) {
    ++count;
  }
  return count;
}
std::size_t CsvCases(const std::string& csv) {
  std::set<std::string> cases;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    cases.insert(line.substr(0, line.find(',')));
  }
  return cases.size();
}

class GeneratedInput : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const std::string status = std::to_string(kSanitizerStatus);
    setenv("ASAN_OPTIONS", ("exitcode=" + status).c_str(), 1);
    setenv("UBSAN_OPTIONS", ("exitcode=" + status + ":halt_on_error=1:print_stacktrace=1").c_str(),
           1);
  }

  // Runs one input and checks every claim; false after a failure, so that a
  // broken build stops after the first few.
  bool RunAndCheck(const std::string& what, ProgramRun run) {
    run.cpuSecondsLimit = kCpuSecondsLimit;
    const ProgramResult result = RunProgram(run);
    // The failure shows what was typed and every input file but the
    // unchanged test fixtures.
    auto inputs = [&run] {
      std::string shown = "input: " + Shown(run.input);
      for (const auto& [name, bytes] : run.files) {
        if (bytes != ReadSourceFile("tests/fixtures/" + name)) {
          shown += "\n" + name + ":\n" + Shown(bytes);
        }
      }
      return shown;
    };
    bool sound = true;
    auto fail = [&](const std::string& claim) {
      std::string arguments;
      for (const std::string& argument : run.arguments) {
        arguments += " [" + argument.substr(0, 80) + "]";
      }
      ADD_FAILURE() << what << ": " << claim << "\nexit status " << result.status << ", signal "
                    << result.signal << "\narguments:" << arguments << "\nstderr:\n"
                    << result.err << "\n"
                    << inputs();
      sound = false;
    };
    const bool options = !run.arguments.empty();
    const bool interrupted = run.signal != 0 && result.signal == run.signal;
    if (!interrupted && result.status != 0 && result.status != 1 &&
        !(options && result.status == 2)) {
      fail("exit status neither 0 nor 1 (nor 2 for the command line)");
    }
    if (interrupted) {
      ++interruptedRuns_;
      if (!result.err.ends_with(
              "- the report and the tables hold every case completed before it\n")) {
        fail("no interruption message");
      }
      // The report is whatever file the run made besides its table.
      std::size_t reported = 0;
      for (const auto& [name, bytes] : result.files) {
        if (name != "t.csv" && !run.files.contains(name)) {
          reported += ReportCases(bytes);
        }
      }
      const auto csv = result.files.find("t.csv");
      const std::size_t tabled = csv == result.files.end() ? 0 : CsvCases(csv->second);
      if (reported != tabled) {
        fail("the report holds " + std::to_string(reported) + " cases, the CSV " +
             std::to_string(tabled));
      }
    }
    if (result.err.find("Sanitizer") != std::string::npos ||
        result.err.find("runtime error") != std::string::npos) {
      fail("sanitizer report");
    }
    if (PrintsNonFinite(result.out)) {
      fail("NaN or Infinity on the console");
    }
    for (const auto& [name, bytes] : result.files) {
      const auto given = run.files.find(name);
      if (given != run.files.end()) {
        if (bytes != given->second) {
          fail("input file " + name + " changed");
        }
      } else if (PrintsNonFinite(bytes)) {
        fail("NaN or Infinity in " + name);
      }
    }
    return sound;
  }

  int failures_ = 0;
  int interruptedRuns_ = 0;
  bool Keep(bool sound) {
    failures_ += sound ? 0 : 1;
    return failures_ < 5;
  }
};

// One batch of generated inputs: its kind, its seed and how many. The
// batches are small enough that each runs in a few seconds and ctest can run
// them side by side.
enum class InputKind {
  kProblemDataFile,
  kKeyboardStream,
  kCoefficientFiles,
  kOptions,  // a problem data file run with generated options
  kSignals,  // a keyboard session ended by a signal at a question
};

struct Batch {
  const char* name;
  InputKind kind;
  std::uint64_t seed;
  int count;
};

const Batch kBatches[] = {
    {"ProblemDataFiles1", InputKind::kProblemDataFile, 0x5eed0001, 500},
    {"ProblemDataFiles2", InputKind::kProblemDataFile, 0x5eed0011, 500},
    {"ProblemDataFiles3", InputKind::kProblemDataFile, 0x5eed0021, 500},
    {"KeyboardStreams1", InputKind::kKeyboardStream, 0x5eed0002, 500},
    {"KeyboardStreams2", InputKind::kKeyboardStream, 0x5eed0012, 500},
    {"CoefficientFiles", InputKind::kCoefficientFiles, 0x5eed0003, 600},
    {"Options", InputKind::kOptions, 0x5eed0004, 400},
    {"Signals", InputKind::kSignals, 0x5eed0005, 150},
};

// How ctest lists a batch.
void PrintTo(const Batch& batch, std::ostream* out) {
  *out << batch.name << " (" << batch.count << " inputs)";
}

class GeneratedBatch : public GeneratedInput, public ::testing::WithParamInterface<Batch> {};

// The input of one run of a batch.
ProgramRun MakeRun(InputKind kind, InputGenerator& generator) {
  static const std::string kFixtures[2][2] = {
      {ReadSourceFile("tests/fixtures/LOWGAM.DAT"), ReadSourceFile("tests/fixtures/HIGHGAM.DAT")},
      {ReadSourceFile("data/LOWGAM.DAT"), ReadSourceFile("data/HIGHGAM.DAT")},
  };
  ProgramRun run;
  run.fixtureCoefficients = false;  // the run's own copies, compared afterwards
  run.files["LOWGAM.DAT"] = kFixtures[0][0];
  run.files["HIGHGAM.DAT"] = kFixtures[0][1];
  switch (kind) {
  case InputKind::kProblemDataFile:
    run.input = "2\nproblem.inp\n";
    run.files["problem.inp"] = generator.ProblemDataFile();
    break;
  case InputKind::kKeyboardStream:
    run.input = generator.KeyboardStream();
    break;
  case InputKind::kCoefficientFiles: {
    const int set = generator.Pick(2);  // the test fixtures or the shipped files
    const bool mutateLow = generator.Pick(3) != 0;
    run.input = "2\nproblem.inp\n";
    std::string problem = "out.txt\n";
    for (const std::string& line : generator.SoundCaseLines()) {
      problem += line + "\n";
    }
    run.files["problem.inp"] = problem;
    run.files["LOWGAM.DAT"] =
        mutateLow ? generator.CoefficientFile(kFixtures[set][0]) : kFixtures[set][0];
    run.files["HIGHGAM.DAT"] =
        mutateLow ? kFixtures[set][1] : generator.CoefficientFile(kFixtures[set][1]);
    break;
  }
  case InputKind::kOptions:
    run.input = "2\nproblem.inp\n";
    run.files["problem.inp"] = generator.Pick(2) == 0 ? generator.ProblemDataFile() : [&generator] {
      std::string problem = "out.txt\n";
      for (const std::string& line : generator.SoundCaseLines()) {
        problem += line + "\n";
      }
      return problem;
    }();
    run.arguments = generator.OptionArguments();
    run.environment["TALMERO_DATA"] =
        std::string(TALMERO_SOURCE_DIR) + "/tests/fixtures/quantities";
    break;
  case InputKind::kSignals: {
    static const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    run.input = generator.KeyboardStreamCutShort();
    run.arguments = {"--csv", "t.csv"};
    run.signal = kSignals[generator.Pick(3)];
    run.signalWhenWaiting = true;
    break;
  }
  }
  return run;
}

TEST_P(GeneratedBatch, EndsCleanly) {
  const Batch& batch = GetParam();
  InputGenerator generator(batch.seed);
  for (int n = 0; n < batch.count; ++n) {
    const ProgramRun run = MakeRun(batch.kind, generator);
    if (!Keep(RunAndCheck(std::string(batch.name) + " input " + std::to_string(n), run))) {
      break;
    }
  }
  // Most sessions must reach a question and end there by the signal; the
  // others end on their own (a refused name at the last answer, a bad value).
  if (batch.kind == InputKind::kSignals) {
    EXPECT_GE(interruptedRuns_, batch.count / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeded, GeneratedBatch, ::testing::ValuesIn(kBatches),
                         [](const ::testing::TestParamInfo<Batch>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

}  // namespace
}  // namespace talmero::testing
