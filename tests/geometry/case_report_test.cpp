// The three containments end to end, through the program: the report file and
// the console byte for byte against stored goldens, in both entry modes; the
// position warnings before their rows; the keyboard re-entry after invalid
// geometry; the stops on a bad geometry record; a table without rows.
//
// The goldens under tests/geometry/golden/ are the runs of the example problem
// data files with the synthetic coefficient fixtures. To rewrite them after a
// deliberate change, run with TALMERO_UPDATE_GOLDEN=1 and check them by eye.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace talmero {
namespace {

using testing::ProgramResult;
using testing::ProgramRun;
using testing::ReadSourceFile;
using testing::RunProgram;

// One example problem and the keyboard answers that give the same case.
struct Geometry {
  const char* name;             // golden file stem
  const char* example;          // examples/<example>.inp
  const char* reportName;       // first line of the example
  const char* caseAnswers;      // keyboard answers from the title to the Gauss order
  const char* geometryAnswers;  // keyboard answers to the geometry questions
  const char* badGeometry;      // keyboard answers that fail the geometry checks
  const char* errorBlock;       // the console's rendering of the geometry error block
  const char* reentryLine;
  int ruleWidth;            // hyphens in the table rules
  const char* columnHeads;  // the table head's line of column heads
};

constexpr const char* kSiloWallError = "\r\n**** Error in geometry input data:"
                                       "\r\n     It is required that  (1) Hs > 0"
                                       "\r\n                          (2) R  > 0"
                                       "\r\n                          (3) Xd > R";

const Geometry kGeometries[] = {
    {"silo", "silo", "silo.out",
     "Open silo, two groups, no shield\n1\n2\n0.5, 0.4\n1.25, 0.6\n0.0012\n9\n0\n8\n",
     "2.\n-4.\n8.\n40.\n", "2.\n-4.\n8.\n8.\n", kSiloWallError,
     "\r\nRE-ENTER GEOMETRY DATA FOR SILO...", 66,
     "      S-D(m)      g/cm^2     rad/photon    R/photon     R m^2/sr"},
    {"wall", "wall-lead-shield", "wall-lead-shield.out",
     "Wall with a 5 g/cm^2 lead slab over the source\n2\n2\n0.662, 0.85\n1.17, 0.15\n0.0012\n9\n"
     "4\n5.\n16\n",
     "3.\n-3.\n6.\n10.\n50.\n", "0.\n-3.\n6.\n10.\n50.\n", kSiloWallError,
     "\r\nRE-ENTER GEOMETRY DATA FOR WALL GEOMETRY...", 53,
     "        X(m)      S-D(m)     rad/photon    R/photon"},
    {"building", "building-groups", "building-groups.out",
     "Roofless building, four-group spectrum\n3\n4\n0.1, 0.1\n0.5, 0.3\n1.0, 0.4\n2.5, 0.2\n"
     "0.0012\n9\n0\n8\n",
     "2.\n-2.\n5.\n10.\n6.\n8.\n3.\n80.\n", "2.\n-2.\n5.\n10.\n6.\n8.\n6.\n80.\n",
     "\r\n**** Error in geometry input data:"
     "\r\n     It is required that  (1) Hs > 0"
     "\r\n                          (2) Xd > 0"
     "\r\n                          (3) X1,X2 > 0"
     "\r\n                          (4) Y1,Y2 > 0"
     "\r\n                          (5) -Y2 < Yd < Y1",
     "\r\nRE-ENTER GEOMETRY DATA FOR RECTANGULAR BUILDING...", 53,
     "        X(m)      S-D(m)     rad/photon    R/photon"},
};

constexpr const char* kStopLine = "Stop - Program terminated.\r\n";
constexpr const char* kDataFileError = "**** Error in data file: Program stopped";

std::string ExampleFile(const Geometry& g) {
  return ReadSourceFile(std::string("examples/") + g.example + ".inp");
}

ProgramResult RunDataFile(const std::string& dataFile) {
  ProgramRun run;
  run.input = "2\nproblem.inp\n";
  run.files["problem.inp"] = dataFile;
  return RunProgram(run);
}

ProgramResult RunKeyboard(const Geometry& g, const std::string& geometryAnswers) {
  ProgramRun run;
  run.input = std::string("1\n") + g.reportName + "\n" + g.caseAnswers + geometryAnswers + "n\n";
  return RunProgram(run);
}

std::string Report(const ProgramResult& result, const Geometry& g) {
  const auto found = result.files.find(g.reportName);
  return found == result.files.end() ? std::string() : found->second;
}

// The example with its last line (the geometry record) replaced.
std::string WithGeometryRecord(const Geometry& g, const std::string& record) {
  std::string text = ExampleFile(g);
  text.pop_back();  // the final line end
  text.erase(text.rfind('\n') + 1);
  return text + record;
}

// The example with its case record's number of intermediate distances replaced.
std::string WithIntermediateDistances(const Geometry& g, const std::string& count) {
  std::string text = ExampleFile(g);
  const std::size_t from = text.find(", 9, ");
  return text.replace(from, 5, ", " + count + ", ");
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

void ExpectGolden(const std::string& got, const std::string& goldenName) {
  const std::string path = "tests/geometry/golden/" + goldenName;
  if (std::getenv("TALMERO_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(std::string(TALMERO_SOURCE_DIR) + "/" + path, std::ios::binary) << got;
    return;
  }
  EXPECT_EQ(got, ReadSourceFile(path)) << "golden " << path;
}

TEST(CaseReport, MatchesTheGoldensInBothEntryModes) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.name);
    const ProgramResult file = RunDataFile(ExampleFile(g));
    const ProgramResult keyboard = RunKeyboard(g, g.geometryAnswers);
    ASSERT_EQ(file.status, 0) << file.err;
    ASSERT_EQ(keyboard.status, 0) << keyboard.err;
    ExpectGolden(Report(file, g), std::string(g.name) + "-file.out");
    ExpectGolden(file.out, std::string(g.name) + "-file.console");
    ExpectGolden(keyboard.out, std::string(g.name) + "-keyboard.console");
    // The same case typed at the keyboard gives the same report file.
    EXPECT_EQ(Report(keyboard, g), Report(file, g));
    // Every report line ends in CR LF, and the console shows each block after the file got it.
    const std::string report = Report(file, g);
    EXPECT_EQ(CountOf(report, "\n"), CountOf(report, "\r\n"));
    EXPECT_TRUE(EndsWith(report, "  " + std::string(g.ruleWidth, '-') + "\r\n"));
    EXPECT_TRUE(EndsWith(file.out, std::string(g.ruleWidth, '-') + "\r\n" + kStopLine));
  }
}

// The warnings written before each row of the example's table, in row order:
// 'p' for the position warning (inside silo, on source side, inside
// building), 's' for sees-source.
struct WarningCase {
  const char* geometry;
  const char* positionWarning;
  std::vector<std::string> rows;
};

const WarningCase kWarningCases[] = {
    // Hs = 2, dz = 6, R = 8, X = 4, 8, ..., 40: X < R at the first row; dz / X >= Hs / R
    // down to X = 24, where both sides are exactly 0.25.
    {"silo",
     " **** Warning: Detector inside silo at this distance",
     {"ps", "s", "s", "s", "s", "s", "", "", "", ""}},
    // Hs = 3, dz = 6, R = 6, X = 5, 10, ..., 50, offset 10 ignored by both tests.
    {"wall",
     " **** Warning: Detector on source side at this distance",
     {"ps", "s", "", "", "", "", "", "", "", ""}},
    // Hs = 2, dz = 4, X2 = 10, X = 8, 16, ..., 80.
    {"building",
     " **** Warning: Detector inside building at this distance",
     {"ps", "s", "", "", "", "", "", "", "", ""}},
};

TEST(CaseReport, WarningsPrecedeTheRowsTheyConcern) {
  const std::string seesSource = " **** Warning: Detector sees source at this distance";
  for (std::size_t k = 0; k < std::size(kGeometries); ++k) {
    const Geometry& g = kGeometries[k];
    const WarningCase& expected = kWarningCases[k];
    SCOPED_TRACE(g.name);
    const std::string report = Report(RunDataFile(ExampleFile(g)), g);
    // The lines after the table head's second rule, up to the closing rule.
    const std::string rule = "  " + std::string(g.ruleWidth, '-') + "\r\n";
    std::size_t at = report.find(rule);
    at = report.find(rule, at + 1) + rule.size();
    std::vector<std::string> rows;
    std::string pending;
    while (report.compare(at, rule.size(), rule) != 0) {
      const std::size_t end = report.find("\r\n", at);
      const std::string line = report.substr(at, end - at);
      if (line == expected.positionWarning) {
        pending += 'p';
      } else if (line == seesSource) {
        pending += 's';
      } else {
        rows.push_back(pending);
        pending.clear();
      }
      at = end + 2;
    }
    EXPECT_EQ(rows, expected.rows);
  }
}

TEST(CaseReport, InvalidGeometryAtTheKeyboardIsAskedAgainAsOftenAsNeeded) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.name);
    const ProgramResult result =
        RunKeyboard(g, std::string(g.badGeometry) + g.badGeometry + g.geometryAnswers);
    ASSERT_EQ(result.status, 0) << result.err;
    // After the last answer: the error block, the re-entry line, then the first
    // geometry question again after one empty line.
    const std::string reentry = std::string(g.errorBlock) + g.reentryLine + "\r\n\r\nEnter source";
    EXPECT_EQ(CountOf(result.out, "Xd ==> " + reentry), 2u);
    // Nothing of the refused attempts reaches the report file.
    EXPECT_EQ(Report(result, g), Report(RunDataFile(ExampleFile(g)), g));
  }
}

TEST(CaseReport, InvalidGeometryInTheDataFileStopsAfterTheErrorBlock) {
  const char* kRecords[] = {"2., -4., 8., 8.\n", "0., -3., 6., 10., 50.\n",
                            "2., -2., 5., 10., 6., 8., -8., 80.\n"};
  for (std::size_t k = 0; k < std::size(kGeometries); ++k) {
    const Geometry& g = kGeometries[k];
    SCOPED_TRACE(g.name);
    const ProgramResult result = RunDataFile(WithGeometryRecord(g, kRecords[k]));
    // A run stopped on bad data is no success; the error stream says why.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(EndsWith(result.out, std::string("===> ") + g.errorBlock + "\r\n" + kDataFileError +
                                         "\r\n" + kStopLine))
        << result.out;
    EXPECT_EQ(result.err.rfind(std::string("Error in data file problem.inp, case 1: ") + g.name +
                                   " geometry Hs=",
                               0),
              0u)
        << result.err;
    EXPECT_EQ(Report(result, g), "");
  }
}

TEST(CaseReport, UnreadableGeometryRecordStopsWithOnlyTheDataFileMessage) {
  struct Case {
    const char* geometry;
    const char* record;
  };
  const Case kCases[] = {
      {"silo", "2., -4., 8.\n"},                       // three of four values, then the end
      {"silo", "2., -4., 8., forty\n"},                // a value that is not a number
      {"wall", "3., -3., 6., 10.\n"},                  // four of five
      {"building", "2., -2., 5., 10., 6., 8., 3.\n"},  // seven of eight
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.geometry << ": " << c.record);
    const Geometry* g = nullptr;
    for (const Geometry& candidate : kGeometries) {
      if (std::string(candidate.name) == c.geometry) {
        g = &candidate;
      }
    }
    const ProgramResult result = RunDataFile(WithGeometryRecord(*g, c.record));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(EndsWith(result.out, std::string("===> ") + kDataFileError + "\r\n" + kStopLine))
        << result.out;
    EXPECT_EQ(result.err.rfind("Error in data file problem.inp, case 1: the geometry record ", 0),
              0u)
        << result.err;
    EXPECT_EQ(Report(result, *g), "");
  }
}

TEST(CaseReport, NoIntermediateDistanceGivesTheLastRowOnly) {
  // 0 intermediate distances: the table head, the row of Xd, the closing rule.
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.name);
    const ProgramResult result = RunDataFile(WithIntermediateDistances(g, "0"));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string rule = "  " + std::string(g.ruleWidth, '-') + "\r\n";
    const std::string report = Report(result, g);
    const std::string head = std::string("\r\n") + g.columnHeads + "\r\n" + rule;
    const std::size_t at = report.rfind(head);
    ASSERT_NE(at, std::string::npos) << report;
    const std::string table = report.substr(at + head.size());  // rows and the closing rule
    EXPECT_EQ(CountOf(table, "\r\n") - CountOf(table, "Warning"), 2u) << table;
    EXPECT_TRUE(EndsWith(table, rule)) << table;
  }
}

}  // namespace
}  // namespace talmero
