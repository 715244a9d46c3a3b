// Loading of the line-beam response coefficient files from a folder: the
// same tables whatever the spread of values over lines, any label line,
// trailing matter ignored; and the failure, naming the file, for a missing,
// short or malformed file, and naming the line as well for energies and
// angles off the program's grids and coefficients out of range.
#include "loaders/lbrf_table_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "physics/lbrf_grid.h"
#include "text/io_failure.h"

namespace talmero {
namespace {

namespace fs = std::filesystem;

constexpr int kLowEnergies = 15;
constexpr int kLowAngles = 20;
constexpr int kHighEnergies = 5;
constexpr int kHighAngles = 17;

// Distinct, non-round coefficients so that a value in the wrong cell shows.
double A(int s, int i, int j) {
  return 0.5 + 0.1 * s + 0.013 * i - 0.0007 * j;
}
double B(int s, int i, int j) {
  return 0.25 + 0.021 * s + 0.0031 * i + 0.00017 * j;
}
double C(int s, int i, int j) {
  return 1.0e-3 * (3.0 + s + 0.07 * i + 0.011 * j);
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// How one coefficient file is written out.
struct FileLayout {
  // The label holds the block's grid energy, as the shipped files do.
  std::function<std::string(int s, int i)> label = [](int s, int i) {
    return "  " + Number(kLbrfSetGrids[s].energies[i]) + " MeV";
  };
  bool groupPerLine = true;  // else the whole block on one line
  std::string separator = " ";
  std::string blockTail;   // text after the last value of each block, same line
  std::string fileTail;    // lines after the last block
  int blocks = -1;         // -1: all energy blocks
  int dropValues = 0;      // values left out of the last block written
  std::string badValue;    // when set, replaces the c of the first group
  std::string badAngle;    // when set, replaces the angle of the third group of the second block
  std::string extraToken;  // when set, written after the first group of the second block
};

std::string CoefficientFile(int s, int energies, int angles, const FileLayout& layout) {
  std::string text;
  const int blocks = layout.blocks < 0 ? energies : layout.blocks;
  for (int i = 0; i < blocks; ++i) {
    text += layout.label(s, i) + "\r\n";
    int valuesLeft = 4 * angles - ((i == blocks - 1) ? layout.dropValues : 0);
    for (int j = 0; j < angles && valuesLeft > 0; ++j) {
      const std::string c =
          (i == 0 && j == 0 && !layout.badValue.empty()) ? layout.badValue : Number(C(s, i, j));
      const std::string angle = (i == 1 && j == 2 && !layout.badAngle.empty())
                                    ? layout.badAngle
                                    : Number(kLbrfSetGrids[s].angles[j]);
      const std::string group[4] = {angle, Number(A(s, i, j)), Number(B(s, i, j)), c};
      for (int q = 0; q < 4 && valuesLeft > 0; ++q, --valuesLeft) {
        text += (q == 0 && (layout.groupPerLine || j == 0)) ? "  " : layout.separator;
        text += group[q];
      }
      if (i == 1 && j == 0 && !layout.extraToken.empty()) {
        text += " " + layout.extraToken;
      }
      if (layout.groupPerLine && valuesLeft > 0) {
        text += "\n";
      }
    }
    text += layout.blockTail + "\n";
  }
  return text + layout.fileTail;
}

class LoadLbrfTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("talmero_physics_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  void WriteBoth(const FileLayout& low, const FileLayout& high) {
    Write("LOWGAM.DAT", CoefficientFile(0, kLowEnergies, kLowAngles, low));
    Write("HIGHGAM.DAT", CoefficientFile(1, kHighEnergies, kHighAngles, high));
  }

  // Loads from the test's folder.
  LbrfTables LoadHere() {
    return LoadLbrfTables(folder_);
  }

  // The diagnostic of a load that fails, as the run would end with it: the
  // failure, the file it names and what went wrong; empty when it loads.
  std::string LoadFailure() {
    try {
      (void)LoadLbrfTables(folder_);
    } catch (const IoFailure& failure) {
      return std::string(failure.what()) + "\n- " + failure.description();
    }
    return std::string();
  }

  fs::path folder_;
};

void ExpectExpectedTables(const LbrfTables& tables) {
  const int energies[2] = {kLowEnergies, kHighEnergies};
  const int angles[2] = {kLowAngles, kHighAngles};
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < 15; ++i) {
      for (int j = 0; j < 20; ++j) {
        SCOPED_TRACE(::testing::Message() << "s " << s << " i " << i << " j " << j);
        const bool filled = i < energies[s] && j < angles[s];
        ASSERT_EQ(tables.a[s][i][j], filled ? A(s, i, j) : 0.0);
        ASSERT_EQ(tables.b[s][i][j], filled ? B(s, i, j) : 0.0);
        ASSERT_EQ(tables.c[s][i][j], filled ? C(s, i, j) : 0.0);
      }
    }
  }
}

TEST_F(LoadLbrfTablesTest, ValuesLoadWhateverTheirSpreadOverLines) {
  struct Case {
    const char* what;
    FileLayout layout;
  };
  FileLayout oneLine;
  oneLine.groupPerLine = false;
  FileLayout commas;
  commas.groupPerLine = false;
  commas.separator = ", ";
  FileLayout labels;
  labels.label = [](int s, int i) {
    return i % 2 == 0 ? std::string() : "E = " + Number(kLbrfSetGrids[s].energies[i]) + " x 2";
  };
  FileLayout trailing;
  trailing.blockTail = "  7.5 8.5 9.5 extra";
  trailing.fileTail = "  more lines\n 1 2 3 4\n";
  const Case kCases[] = {
      {"one group of four per line", FileLayout{}},
      {"a whole block on one line", oneLine},
      {"comma separators", commas},
      {"blank labels and labels with more than the energy", labels},
      {"extra values after a block and lines after the last", trailing},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteBoth(c.layout, c.layout);
    ExpectExpectedTables(LoadHere());
  }
}

TEST_F(LoadLbrfTablesTest, TheTestFixtureFilesLoad) {
  const fs::path fixtures = TALMERO_FIXTURE_DIR;
  fs::copy_file(fixtures / "LOWGAM.DAT", folder_ / "LOWGAM.DAT");
  fs::copy_file(fixtures / "HIGHGAM.DAT", folder_ / "HIGHGAM.DAT");
  const LbrfTables tables = LoadHere();
  // The first record of LOWGAM.DAT: 0.50 0.869285 0.490120 6.7578542E-03.
  EXPECT_EQ(tables.a[0][0][0], 0.869285);
  EXPECT_EQ(tables.b[0][0][0], 0.490120);
  EXPECT_EQ(tables.c[0][0][0], 6.7578542E-03);
  EXPECT_GT(tables.b[1][4][16], 0.0);
  EXPECT_EQ(tables.b[1][5][0], 0.0);
  EXPECT_EQ(tables.b[1][0][17], 0.0);
}

// A label is free text: numbers that name no energy of its block (in MeV or
// keV) are a warning naming the file and the line, and the block loads.
TEST_F(LoadLbrfTablesTest, ALabelOfAnotherEnergyIsAWarning) {
  FileLayout labels;
  labels.label = [](int s, int i) {
    if (i == 1) {
      return std::string(" 0.04 MeV");
    }
    return i == 2 && s == 0 ? std::string("Set 1: 40 keV") : std::string();
  };
  WriteBoth(labels, FileLayout{});
  std::vector<std::string> warnings;
  ExpectExpectedTables(LoadLbrfTables(folder_, &warnings));
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "Warning: " + (folder_ / "LOWGAM.DAT").string() +
                " line 22: the label \"0.04 MeV\" names no energy of 0.03 MeV; the block is "
                "read as the grid's 0.03 MeV"}));
}

TEST_F(LoadLbrfTablesTest, FaultyFileEndsTheRunNamingIt) {
  struct Case {
    const char* what;
    FileLayout low;
    FileLayout high;
    bool writeLow = true;
    bool writeHigh = true;
    const char* named;
  };
  FileLayout fewerBlocks;
  fewerBlocks.blocks = 14;
  FileLayout fewerValues;
  fewerValues.dropValues = 1;
  FileLayout notANumber;
  notANumber.badValue = "0.5x";
  FileLayout highFewerBlocks;
  highFewerBlocks.blocks = 4;
  FileLayout highFewerValues;
  highFewerValues.dropValues = 3;
  FileLayout highNotANumber;
  highNotANumber.badValue = "abc";
  FileLayout extraToken;
  extraToken.extraToken = "7";
  FileLayout badAngle;
  badAngle.badAngle = "3";
  FileLayout hugeC;
  hugeC.badValue = "1e300";
  FileLayout negativeC;
  negativeC.badValue = "-0.001";
  const Case kCases[] = {
      {"LOWGAM.DAT missing", {}, {}, false, true, "LOWGAM\\.DAT"},
      {"LOWGAM.DAT with a block too few", fewerBlocks, {}, true, true, "LOWGAM\\.DAT"},
      {"LOWGAM.DAT with a value too few", fewerValues, {}, true, true, "LOWGAM\\.DAT"},
      {"LOWGAM.DAT with a value that is no number", notANumber, {}, true, true, "LOWGAM\\.DAT"},
      {"HIGHGAM.DAT missing", {}, {}, true, false, "HIGHGAM\\.DAT"},
      {"HIGHGAM.DAT with a block too few", {}, highFewerBlocks, true, true, "HIGHGAM\\.DAT"},
      {"HIGHGAM.DAT with values too few", {}, highFewerValues, true, true, "HIGHGAM\\.DAT"},
      {"HIGHGAM.DAT with a value that is no number",
       {},
       highNotANumber,
       true,
       true,
       "HIGHGAM\\.DAT"},
      // LOWGAM.DAT is read in full before HIGHGAM.DAT, so its fault is the one reported.
      {"both short", fewerBlocks, highFewerBlocks, true, true, "LOWGAM\\.DAT"},
      // What is read must be what the program's grids and ranges hold; the
      // diagnostic names the line. The second block starts on line 22.
      {"LOWGAM.DAT with an extra value on a line",
       extraToken,
       {},
       true,
       true,
       "LOWGAM\\.DAT\n- line 23: the value 7 .*grid angle 1.5 "},
      {"LOWGAM.DAT with an angle off the grid",
       badAngle,
       {},
       true,
       true,
       "LOWGAM\\.DAT\n- line 25: the value 3 .*grid angle 2.5 "},
      {"LOWGAM.DAT with c = 1e300",
       hugeC,
       {},
       true,
       true,
       "LOWGAM\\.DAT\n- line 2: .*c = 1e\\+300"},
      {"HIGHGAM.DAT with a negative c",
       {},
       negativeC,
       true,
       true,
       "HIGHGAM\\.DAT\n- line 2: .*c = -0.001 lies outside -0.0001 to 10"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder_ / "LOWGAM.DAT");
    fs::remove(folder_ / "HIGHGAM.DAT");
    if (c.writeLow) {
      Write("LOWGAM.DAT", CoefficientFile(0, kLowEnergies, kLowAngles, c.low));
    }
    if (c.writeHigh) {
      Write("HIGHGAM.DAT", CoefficientFile(1, kHighEnergies, kHighAngles, c.high));
    }
    const std::string diagnostic = LoadFailure();
    EXPECT_TRUE(std::regex_search(diagnostic, std::regex(c.named))) << diagnostic;
  }
}

}  // namespace
}  // namespace talmero
