// The groups a source of nuclides becomes: every line from 0.02 MeV up a
// group of its own where 99 groups hold them, lines below left out and
// counted, and, for the chains with more lines than that, merges whose true
// change of the dose (computed by the program with the shipped coefficient
// files, the unmerged lines split over several cases) stays under 0.1%.
#include "app/line_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loaders/nuclide_library.h"
#include "tests/support/run_program.h"
#include "text/io_failure.h"

namespace talmero::testing {
namespace {

const NuclideLibrary& Library() {
  static const NuclideLibrary library = ReadNuclideLibrary(
      std::string(TALMERO_SOURCE_DIR) + "/data/nuclides/photon_lines_icrp107.txt");
  return library;
}

SourceSpectrum SpectrumOf(const char* name, double activity = 1.0) {
  const Nuclide* nuclide = FindNuclide(Library(), name);
  EXPECT_NE(nuclide, nullptr) << name;
  return BuildSourceSpectrum(LinesOfNuclides({{nuclide, activity, ""}}));
}

TEST(LineGroups, TheLibraryHoldsItsThirtyNuclides) {
  EXPECT_EQ(Library().nuclides.size(), 30u);
  const Nuclide* co60 = FindNuclide(Library(), "co-60");
  ASSERT_NE(co60, nullptr);
  EXPECT_EQ(co60->name, "Co-60");
  EXPECT_EQ(co60->halfLife, "5.2713 y");
  EXPECT_EQ(co60->lines.size(), 5u);
}

// A library line out of its format is named by its line number.
TEST(LineGroups, ALibraryLineOutOfFormatIsNamed) {
  struct Case {
    const char* what;
    std::string text;
    std::string description;
  };
  const Case kCases[] = {
      {"a yield that is no number",
       "# header\nNUC Co-60 5.27 y 1.66e8 members=Co-60:1 nlines=1\nLINE Co-60 Co-60 G 1.17 x\n",
       "line 3: the value \"x\" is not a number"},
      {"fewer lines than nlines",
       "NUC Co-60 5.27 y 1.66e8 members=Co-60:1 nlines=2\nLINE Co-60 Co-60 G 1.17 0.99\n",
       "line 2: the file ends before the last nuclide's lines"},
      {"a line of another nuclide",
       "NUC Co-60 5.27 y 1.66e8 members=Co-60:1 nlines=1\nLINE Cs-137 Cs-137 G 0.66 0.85\n",
       "line 2: a line of Cs-137 stands among those of Co-60"},
      {"an unknown emission type",
       "NUC Co-60 5.27 y 1.66e8 members=Co-60:1 nlines=1\nLINE Co-60 Co-60 B 1.17 0.99\n",
       "line 2: the emission type \"B\" is not G, X or AQ"},
  };
  const std::string name = ::testing::TempDir() + "library.txt";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::ofstream(name, std::ios::binary | std::ios::trunc) << c.text;
    try {
      (void)ReadNuclideLibrary(name);
      ADD_FAILURE() << "read";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.what(), "Nuclide library mismatch during read of file " + name);
      EXPECT_EQ(failure.description(), c.description);
    }
  }
  std::remove(name.c_str());
}

TEST(LineGroups, EachLineIsAGroupAtItsRate) {
  const SourceSpectrum co60 = SpectrumOf("Co-60", 1e13);
  ASSERT_EQ(co60.groups.size(), 5u);
  EXPECT_EQ(co60.groups[2].energy, 1.17323);
  EXPECT_EQ(co60.groups[2].rate, 9.985e-01 * 1e13);
  EXPECT_EQ(co60.groups[3].rate, 9.99826e-01 * 1e13);
  EXPECT_NEAR(co60.photonRate, 1.99849e13, 1e8);
  EXPECT_EQ(co60.linesLeftOut, 0u);
  EXPECT_EQ(co60.linesMerged, 0u);
  EXPECT_EQ(co60.error, "");
}

TEST(LineGroups, LinesBelowTheResponseDataAreLeftOutAndCounted) {
  // Ir-192: osmium and platinum L X-rays from 10 keV; every line from 20 keV
  // up is kept as its own group.
  const SourceSpectrum ir192 = SpectrumOf("Ir-192");
  std::size_t below = 0;
  double rateBelow = 0;
  for (const PhotonLine& line : FindNuclide(Library(), "Ir-192")->lines) {
    if (line.energy < 0.02) {
      ++below;
      rateBelow += line.yield;
    }
  }
  EXPECT_GT(below, 0u);
  EXPECT_EQ(ir192.linesLeftOut, below);
  EXPECT_DOUBLE_EQ(ir192.rateLeftOut, rateBelow);
  EXPECT_EQ(ir192.groups.size() + ir192.linesLeftOut + ir192.linesMerged,
            FindNuclide(Library(), "Ir-192")->lines.size());
  for (const SourceLine& group : ir192.groups) {
    EXPECT_GE(group.energy, 0.02);
  }
}

TEST(LineGroups, EveryNuclideFitsTheGroups) {
  for (const Nuclide& nuclide : Library().nuclides) {
    SCOPED_TRACE(nuclide.name);
    const SourceSpectrum spectrum = SpectrumOf(nuclide.name.c_str());
    EXPECT_EQ(spectrum.error, "");
    EXPECT_LE(spectrum.groups.size(), kMostGroups);
    EXPECT_GE(spectrum.groups.size(), 1u);
  }
}

std::string Exact(double value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// A problem data file of silo cases, each of at most 99 of the given groups,
// with rows at 100, 200, ..., 1000 m; its doses summed over the cases per row
// are the dose of all the groups.
std::string SiloCases(const std::vector<SourceLine>& groups, int shield, double thickness) {
  std::ostringstream file;
  file << "out.txt\n";
  for (std::size_t first = 0; first < groups.size(); first += kMostGroups) {
    const std::size_t count = std::min(kMostGroups, groups.size() - first);
    file << "-\nlines\n1, 0.0012, 9, " << shield << ", " << Exact(thickness) << ", 8, " << count
         << "\n";
    for (std::size_t k = first; k < first + count; ++k) {
      file << Exact(groups[k].energy) << ", " << Exact(groups[k].rate) << "\n";
    }
    file << "2., -1., 3., 1000.\n";
  }
  return file.str();
}

// The dose of each row, summed over the cases of the run (CSV column 8).
std::vector<double> RowDoses(const std::string& problemData) {
  ProgramRun run;
  run.fixtureCoefficients = false;
  run.shippedCoefficients = true;
  run.files = {{"lines.inp", problemData}};
  run.arguments = {"--quiet", "--input", "lines.inp", "--csv", "doses.csv"};
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<double> doses(10, 0.0);
  std::istringstream csv(result.files.at("doses.csv"));
  std::string line;
  std::getline(csv, line);  // the header
  while (std::getline(csv, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) {
      fields.push_back(field);
    }
    doses.at(std::stoul(fields.at(3)) - 1) += std::stod(fields.at(7));
  }
  return doses;
}

TEST(LineGroups, MergingChangesTheDoseByLessThanATenthOfAPercent) {
  struct Shield {
    int code;
    double thickness;  // g/cm^2
  };
  const Shield kShields[] = {{0, 0.0}, {2, 50.0}, {4, 30.0}};
  for (const Nuclide& nuclide : Library().nuclides) {
    std::vector<SourceLine> lines;
    for (const PhotonLine& line : nuclide.lines) {
      if (line.energy >= 0.02) {
        lines.push_back({line.energy, line.yield});
      }
    }
    const SourceSpectrum merged = BuildSourceSpectrum(lines);
    if (merged.groups.size() == lines.size()) {
      continue;  // no merge
    }
    for (const Shield& shield : kShields) {
      SCOPED_TRACE(nuclide.name + " behind shield " + std::to_string(shield.code));
      const std::vector<double> exact = RowDoses(SiloCases(lines, shield.code, shield.thickness));
      const std::vector<double> grouped =
          RowDoses(SiloCases(merged.groups, shield.code, shield.thickness));
      for (std::size_t row = 0; row < exact.size(); ++row) {
        EXPECT_LT(std::fabs(grouped[row] / exact[row] - 1.0), 1e-3) << "row " << row + 1;
      }
    }
  }
}

}  // namespace
}  // namespace talmero::testing
