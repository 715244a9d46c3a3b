#include "output/dose_plot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "output/output_file.h"
#include "tests/output/sample_cases.h"
#include "tests/support/whole_file.h"

namespace talmero::testing {
namespace {

namespace fs = std::filesystem;

// Three cases of 5, 4 and 3 rows at growing distances and falling doses; a
// row of zero dose has no place on log axes.
std::vector<CaseResult> ThreeCurves() {
  std::vector<CaseResult> cases = SampleCases();
  cases.push_back(cases[0]);
  const int rowCounts[] = {5, 4, 3};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    cases[c].caseNumber = static_cast<int>(c) + 1;
    cases[c].input.title = PaddedTitle("Curve #" + std::to_string(c + 1));
    cases[c].rows.clear();
    for (int j = 1; j <= rowCounts[c]; ++j) {
      DoseRow row;
      row.distance = 10.0 * j;
      row.doseRad = 1e-18 / static_cast<double>(j * (c + 1));
      cases[c].rows.push_back(row);
    }
  }
  cases[2].rows.push_back(DoseRow{std::nullopt, 50, 6, 0, 0, std::nullopt, {}});
  return cases;
}

// The SVG's polylines drawn in a colour, each as its number of points.
std::vector<std::size_t> PolylinePointCounts(const std::string& svg, const CurveColour& c) {
  char stroke[32];
  std::snprintf(stroke, sizeof stroke, "stroke=\"#%02X%02X%02X\"", c.red, c.green, c.blue);
  std::vector<std::size_t> counts;
  const std::regex polyline("<polyline[^>]*points=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline);
       it != std::sregex_iterator(); ++it) {
    if (it->str().find(stroke) != std::string::npos) {
      const std::string points = (*it)[1];
      counts.push_back(static_cast<std::size_t>(std::count(points.begin(), points.end(), ',')));
    }
  }
  return counts;
}

// PLplot writes every character of a text as a character reference.
std::string AsCharacterReferences(const std::string& text) {
  std::string references;
  char one[16];
  for (const unsigned char c : text) {
    std::snprintf(one, sizeof one, "&#x%x;", c);
    references += one;
  }
  return references;
}

class DosePlot : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/talmero-plot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(DosePlot, SvgHasOneCurvePerCaseLabelledByItsTitle) {
  const fs::path file = folder_ / "dose.svg";
  const std::vector<CaseResult> cases = ThreeCurves();
  DrawDosePlot(cases, file.string());
  const std::string svg = ReadBytes(file);
  ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  const std::size_t positiveRows[] = {5, 4, 3};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    // The curve through every positive row, and the line of its legend entry.
    EXPECT_EQ(PolylinePointCounts(svg, CurveColours()[c]),
              (std::vector<std::size_t>{positiveRows[c], 2}));
    EXPECT_NE(svg.find(AsCharacterReferences("Curve #" + std::to_string(c + 1))),
              std::string::npos);
  }
  EXPECT_TRUE(PolylinePointCounts(svg, CurveColours()[3]).empty());
  for (const char* label :
       {"Source-detector distance (m)", "Absorbed dose in air (rad per source photon)"}) {
    EXPECT_NE(svg.find(AsCharacterReferences(label)), std::string::npos) << label;
  }
}

TEST_F(DosePlot, PngWhereTheFileNameSaysSo) {
  const fs::path file = folder_ / "dose.PNG";
  DrawDosePlot(ThreeCurves(), file.string());
  const std::string png = ReadBytes(file);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
}

TEST_F(DosePlot, FormatFollowsTheFileName) {
  EXPECT_EQ(PlotFormatOf("a.png"), PlotFormat::kPng);
  EXPECT_EQ(PlotFormatOf("A.Png"), PlotFormat::kPng);
  EXPECT_EQ(PlotFormatOf("a.svg"), PlotFormat::kSvg);
  EXPECT_EQ(PlotFormatOf("png"), PlotFormat::kSvg);
  EXPECT_EQ(PlotFormatOf("a.png.svg"), PlotFormat::kSvg);
}

TEST_F(DosePlot, AnUnwritableFileIsAnError) {
  EXPECT_THROW(DrawDosePlot(ThreeCurves(), (folder_ / "missing" / "dose.svg").string()),
               OutputFileError);
}

}  // namespace
}  // namespace talmero::testing
