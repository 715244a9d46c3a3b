// Generated input, seeded: a few thousand random and mutated problem data
// files, keyboard streams and coefficient files run through the program. Each
// run must end with exit status 0 or 1, without a sanitizer report, without a
// NaN or an infinity printed on the console or in any file, and with its
// input files as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/app/input_generator.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// The seeds of each kind of input; fixed, so that a failure can be rerun.
constexpr std::uint64_t kProblemFileSeed = 0x5eed0001;
constexpr std::uint64_t kKeyboardSeed = 0x5eed0002;
constexpr std::uint64_t kCoefficientSeed = 0x5eed0003;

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

// The names the field editor gives a NaN and an infinity.
bool PrintsNonFinite(const std::string& text) {
  return text.find("NaN") != std::string::npos || text.find("Inf") != std::string::npos;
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
    std::string inputs = "input: " + Shown(run.input);
    for (const auto& [name, bytes] : run.files) {
      if (bytes != ReadSourceFile("tests/fixtures/" + name)) {
        inputs += "\n" + name + ":\n" + Shown(bytes);
      }
    }
    bool sound = true;
    auto fail = [&](const std::string& claim) {
      ADD_FAILURE() << what << ": " << claim << "\nexit status " << result.status << "\nstderr:\n"
                    << result.err << "\n" << inputs;
      sound = false;
    };
    if (result.status != 0 && result.status != 1) {
      fail("exit status neither 0 nor 1");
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
  bool Keep(bool sound) {
    failures_ += sound ? 0 : 1;
    return failures_ < 5;
  }
};

TEST_F(GeneratedInput, ProblemDataFiles) {
  InputGenerator generator(kProblemFileSeed);
  for (int n = 0; n < 1500; ++n) {
    ProgramRun run;
    run.input = "2\nproblem.inp\n";
    run.files["problem.inp"] = generator.ProblemDataFile();
    run.files["LOWGAM.DAT"] = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
    run.files["HIGHGAM.DAT"] = ReadSourceFile("tests/fixtures/HIGHGAM.DAT");
    if (!Keep(RunAndCheck("problem data file " + std::to_string(n), run))) {
      break;
    }
  }
}

TEST_F(GeneratedInput, KeyboardStreams) {
  InputGenerator generator(kKeyboardSeed);
  const std::string low = ReadSourceFile("tests/fixtures/LOWGAM.DAT");
  const std::string high = ReadSourceFile("tests/fixtures/HIGHGAM.DAT");
  for (int n = 0; n < 1000; ++n) {
    ProgramRun run;
    run.input = generator.KeyboardStream();
    run.files["LOWGAM.DAT"] = low;
    run.files["HIGHGAM.DAT"] = high;
    if (!Keep(RunAndCheck("keyboard stream " + std::to_string(n), run))) {
      break;
    }
  }
}

TEST_F(GeneratedInput, CoefficientFiles) {
  InputGenerator generator(kCoefficientSeed);
  const std::string files[2][2] = {
      {ReadSourceFile("tests/fixtures/LOWGAM.DAT"), ReadSourceFile("tests/fixtures/HIGHGAM.DAT")},
      {ReadSourceFile("data/LOWGAM.DAT"), ReadSourceFile("data/HIGHGAM.DAT")},
  };
  for (int n = 0; n < 600; ++n) {
    const int set = generator.Pick(2);
    const bool mutateLow = generator.Pick(3) != 0;
    ProgramRun run;
    run.input = "2\nproblem.inp\n";
    std::string problem = "out.txt\n";
    for (const std::string& line : generator.SoundCaseLines()) {
      problem += line + "\n";
    }
    run.files["problem.inp"] = problem;
    run.files["LOWGAM.DAT"] = mutateLow ? generator.CoefficientFile(files[set][0]) : files[set][0];
    run.files["HIGHGAM.DAT"] = mutateLow ? files[set][1] : generator.CoefficientFile(files[set][1]);
    if (!Keep(RunAndCheck("coefficient files " + std::to_string(n), run))) {
      break;
    }
  }
}

}  // namespace
}  // namespace talmero::testing
