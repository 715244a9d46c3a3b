// The generator under hostile input: table headers whose counts would
// exhaust the memory, values that are no numbers, a table of zeros to fit,
// outputs that would replace the inputs, worker threads that throw, a node
// solution asked for what it did not keep, and a source iteration that does
// not converge. Each ends in a refusal or a reported result, never an abort.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/fit_synthetic_table.h"
#include "tests/tools/fit_test_files.h"
#include "tools/lbrf/adjoint/nodal_solver.h"
#include "tools/lbrf/adjoint/parallel_for.h"
#include "tools/lbrf/fit/grid_fit.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchFolder;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A small table file: two energies, one angle, two distances.
std::string TableText(const std::string& energyCount = "2", const std::string& value = "1e-20") {
  return "provenance test\nenergies " + energyCount +
         "\n 1 2\nangles 1\n 10\ndistances 2\n 10 20\nvalues 4\n0 0 0 " + value +
         " 0.01 0\n0 0 1 1e-21 0.01 0\n1 0 0 1e-20 0.01 0\n1 0 1 1e-21 0.01 0\n";
}

TEST(GeneratorTables, AReadableTableReadsAndAnUnusableHeaderIsRefusedBeforeAllocating) {
  ScratchFolder folder("talmero-lbrf-table-reader");
  ResponseTable table;
  WriteText(folder.File("good.txt"), TableText());
  ASSERT_TRUE(ReadResponseTable(folder.File("good.txt"), table));
  EXPECT_EQ(table.value.size(), 4u);
  const struct {
    const char* what;
    std::string text;
  } kCases[] = {
      {"negative count", TableText("-5")},
      {"huge count", TableText("1000000000000")},
      {"count beyond a 64-bit integer", TableText("99999999999999999999999")},
      {"zero count", TableText("0")},
      {"a value that is no number", TableText("2", "nan")},
      {"an infinite value", TableText("2", "inf")},
      {"energies not increasing",
       "provenance p\nenergies 2\n 2 1\nangles 1\n 10\ndistances 1\n 10\nvalues 2\n"},
      {"a product of counts beyond the bound",
       "provenance p\nenergies 100000\n" + std::string(100000, ' ')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteText(folder.File("bad.txt"), c.text);
    EXPECT_FALSE(ReadResponseTable(folder.File("bad.txt"), table));
  }
}

// A table of zeros has no usable value at any grid point: the fit refuses
// the set and says which point, rather than writing a = b = c = 0.
TEST(GeneratorFit, RefusesGridPointsWithNoUsableValueAndNamesThem) {
  ResponseTable table = testing::MakeSyntheticTable();
  const std::vector<CoefficientSet> sets = CoefficientSets();
  EXPECT_EQ(FitCoefficientSet(table, sets[1], FitMethod{}).error, "");
  for (double& v : table.value) {
    v = 0.0;
  }
  const SetFit fit = FitCoefficientSet(table, sets[1], FitMethod{});
  // The high-energy set: 5 energies by 17 angles, the first at 10 MeV, 2 degrees.
  EXPECT_EQ(fit.error,
            "no usable response value (fewer than 3 positive values in the fit range) at 10 MeV, "
            "2 degrees and 84 more grid points");
}

struct Outcome {
  int status = -1;
  std::string err;
};

Outcome RunGenerator(const ScratchFolder& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.path().string() + "' && '" TALMERO_LBRF_BINARY "' " +
                              arguments + " > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(folder.File("err.txt"))};
}

// No output of fit or assemble may replace one of its inputs; a fit of zeros
// writes nothing.
TEST(GeneratorFit, OutputsNeverReplaceTheInputs) {
  ScratchFolder folder("talmero-lbrf-fit-outputs");
  ResponseTable zeros = testing::MakeSyntheticTable();
  for (double& v : zeros.value) {
    v = 0.0;
  }
  ASSERT_TRUE(WriteResponseTable(folder.File("zeros.txt"), zeros));
  fs::create_directories(folder.path() / "out");
  const Outcome refused = RunGenerator(folder, "fit --table zeros.txt --output-dir out");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("no usable response value"), std::string::npos) << refused.err;
  EXPECT_TRUE(fs::is_empty(folder.path() / "out"));

  const std::string table = TableText();
  WriteText(folder.File("t.txt"), table);
  WriteText(folder.File("LOWGAM.DAT"), table);
  const struct {
    const char* arguments;
    const char* message;
  } kCases[] = {
      {"fit --table t.txt --report ./t.txt --output-dir out",
       "talmero-lbrf fit: ./t.txt would replace the response table t.txt (see --help).\n"},
      {"fit --table LOWGAM.DAT --output-dir .",
       "talmero-lbrf fit: ./LOWGAM.DAT would replace the response table LOWGAM.DAT (see "
       "--help).\n"},
      {"assemble t.txt LOWGAM.DAT --out ./t.txt",
       "talmero-lbrf assemble: --out ./t.txt would replace the piece t.txt (see --help).\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = RunGenerator(folder, c.arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, c.message);
    EXPECT_EQ(ReadBytes(folder.File("t.txt")), table);
    EXPECT_EQ(ReadBytes(folder.File("LOWGAM.DAT")), table);
  }
}

// A body that throws, in any thread, is rethrown in the calling thread once
// every thread has ended; the other indices stop being handed out.
TEST(GeneratorThreads, AWorkersExceptionReachesTheCallingThread) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<int> ran{0};
    std::atomic<bool> thrown{false};
    // The later indices wait for the throw and then take a millisecond each,
    // so that on a loaded machine the other threads cannot run through every
    // index while the throwing thread is descheduled.
    EXPECT_THROW(adjoint::ParallelFor(100000, threads,
                                      [&](std::size_t k) {
                                        ++ran;
                                        if (k == 7) {
                                          thrown = true;
                                          throw std::bad_alloc();
                                        }
                                        for (int i = 0; k > 7 && !thrown && i < 30000; ++i) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                        }
                                        if (k > 7) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                        }
                                      }),
                 std::bad_alloc);
    EXPECT_LT(ran.load(), 100000);
  }
}

// One scattering node, to stop its source iteration early and to ask it for
// a node it did not keep.
adjoint::NodalProblem ScatteringNode(adjoint::TransferKernel& kernel, int maxIterations) {
  kernel.order = 0;
  kernel.all = {adjoint::KernelRow{0, {0.5 * 0.1}}};
  kernel.secondary = {adjoint::KernelRow{0, {0.0}}};
  adjoint::NodalProblem problem;
  problem.mesh = adjoint::MakeSphericalMesh(0.01, 300.0, 40);
  problem.ordinates = adjoint::MakeOrdinates(8);
  problem.kernel = &kernel;
  problem.sigma = {0.1};
  problem.keepEdgeFlux = {0};
  problem.tolerance = 1e-12;
  problem.maxIterations = maxIterations;
  const int cells = problem.mesh.Cells();
  problem.externalSource = [cells](int, std::vector<double>& m) {
    for (int c = 0; c < cells; ++c) {
      m[static_cast<std::size_t>(c)] = 1.0;
    }
  };
  return problem;
}

TEST(GeneratorAdjoint, NonConvergenceIsReportedAndLookupsAreChecked) {
  adjoint::TransferKernel kernel;
  const adjoint::NodalProblem stopped = ScatteringNode(kernel, 3);
  const adjoint::NodalSolution early = adjoint::SolveNodes(stopped);
  EXPECT_EQ(early.unconverged, std::vector<int>{0});
  EXPECT_THROW((void)early.EdgeFluxOf(stopped, 1), std::out_of_range);
  EXPECT_THROW((void)early.ExternalEdgeFluxOf(stopped, -1), std::out_of_range);
  EXPECT_NO_THROW((void)early.EdgeFluxOf(stopped, 0));
  const adjoint::NodalSolution converged = adjoint::SolveNodes(ScatteringNode(kernel, 5000));
  EXPECT_TRUE(converged.unconverged.empty());
}

// Seeded: tables whose tokens are replaced by hostile ones, lines dropped or
// repeated. Each reads or is refused, never throws or allocates without
// bound, and a table that reads is consistent and finite.
TEST(GeneratorTables, GeneratedTablesReadOrAreRefused) {
  static const std::vector<std::string> kTokens = {
      "-1",  "0",      "1e300",    "1e12",  "99999999999999999999", "nan",
      "inf", "-inf",   "x",        "",      "18446744073709551615", "4294967296",
      "1.5", "values", "energies", "1e-320"};
  ScratchFolder folder("talmero-lbrf-generated-tables");
  std::mt19937_64 random(0x5eed0006);
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int n = 0; n < 400; ++n) {
    std::istringstream sound(TableText());
    std::vector<std::string> tokens;
    for (std::string token; sound >> token;) {
      tokens.push_back(token);
    }
    for (int m = 1 + static_cast<int>(pick(3)); m > 0; --m) {
      const std::size_t at = pick(tokens.size());
      switch (pick(3)) {
      case 0:
        tokens[at] = kTokens[pick(kTokens.size())];
        break;
      case 1:
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default:
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), tokens[at]);
      }
    }
    std::string text;
    for (const std::string& token : tokens) {
      text += token + (pick(4) == 0 ? "\n" : " ");
    }
    WriteText(folder.File("t.txt"), text);
    SCOPED_TRACE(text);
    ResponseTable table;
    bool read = false;
    ASSERT_NO_THROW(read = ReadResponseTable(folder.File("t.txt"), table));
    if (read) {
      const std::size_t count =
          table.energies.size() * table.angles.size() * table.distances.size();
      ASSERT_EQ(table.value.size(), count);
      for (const double v : table.value) {
        ASSERT_TRUE(std::isfinite(v));
      }
    }
  }
}

// Seeded: a command with one option given a value no run could use is
// refused in one line with status 2 before anything runs.
TEST(GeneratorCommandLine, GeneratedUnusableOptionValuesAreRefused) {
  // The options that size a run (a large count or value is refused there).
  static const std::vector<std::string> kOptions = {
      "simulate --distances",        "simulate --threads",  "simulate --energies",
      "simulate --averaging-radius", "adjoint --ordinates", "adjoint --nodes-per-decade",
      "adjoint --cells-per-decade",  "adjoint --energies",  "adjoint --threads",
      "validate --threads"};
  static const std::vector<std::string> kValues = {
      "-1", "0", "nan", "inf", "abc", "1e400", "99999999999999999999", "2000000000", "-1e20", "''"};
  ScratchFolder folder("talmero-lbrf-generated-options");
  std::mt19937_64 random(0x5eed0007);
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int n = 0; n < 40; ++n) {
    std::string value = kValues[pick(kValues.size())];
    const std::string option = kOptions[pick(kOptions.size())];
    const std::string arguments = option + " " + value;
    SCOPED_TRACE(arguments);
    const Outcome o = RunGenerator(folder, arguments);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
  EXPECT_FALSE(fs::exists(folder.path() / "data"));
}

}  // namespace
}  // namespace talmero::lbrf
