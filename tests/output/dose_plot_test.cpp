#include "output/dose_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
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
      row.dosePerPhoton = 1e-18 / static_cast<double>(j * (c + 1));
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

// The points (x, y) of the SVG's polylines in a colour, one list per line.
using Points = std::vector<std::pair<double, double>>;
std::vector<Points> PolylinePoints(const std::string& svg, const CurveColour& c) {
  char stroke[32];
  std::snprintf(stroke, sizeof stroke, "stroke=\"#%02X%02X%02X\"", c.red, c.green, c.blue);
  std::vector<Points> lines;
  const std::regex polyline("<polyline[^>]*points=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline);
       it != std::sregex_iterator(); ++it) {
    if (it->str().find(stroke) == std::string::npos) {
      continue;
    }
    Points points;
    std::istringstream text((*it)[1]);
    for (std::string point; text >> point;) {
      const std::size_t comma = point.find(',');
      points.emplace_back(std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1)));
    }
    lines.push_back(points);
  }
  return lines;
}

// Twenty cases: every curve's points lie left of every legend entry, so the
// legend hides none of the data (it once sat on 700-2000 m).
TEST_F(DosePlot, TheLegendOfTwentyCasesLiesOutsideTheData) {
  std::vector<CaseResult> cases;
  for (int c = 0; c < 20; ++c) {
    CaseResult result = SampleCases()[0];
    result.caseNumber = c + 1;
    result.input.title = PaddedTitle("Silo variant " + std::to_string(c + 1) +
                                     " with a title long enough to be cut in the legend");
    result.rows.clear();
    for (int j = 1; j <= 20; ++j) {
      DoseRow row;
      row.distance = 100.0 * j;
      row.dosePerPhoton = 1e-18 * std::exp(-0.003 * row.distance) / (j * (1 + 0.05 * c));
      result.rows.push_back(row);
    }
    cases.push_back(result);
  }
  const fs::path file = folder_ / "twenty.svg";
  DrawDosePlot(cases, file.string());
  const std::string svg = ReadBytes(file);
  // Every curve falls from row to row; a legend entry's line is level.
  double dataRight = 0, legendLeft = 1e9;
  std::size_t legendLines = 0;
  for (const CurveColour& colour : CurveColours()) {
    for (const Points& points : PolylinePoints(svg, colour)) {
      ASSERT_FALSE(points.empty());
      const bool level = points.size() == 2 && points[0].second == points[1].second;
      for (const auto& [x, y] : points) {
        (level ? legendLeft : dataRight) = level ? std::min(legendLeft, x) : std::max(dataRight, x);
      }
      legendLines += level ? 1 : 0;
    }
  }
  EXPECT_GE(legendLines, 20u);  // a dashed entry is drawn as several
  EXPECT_GT(dataRight, 0);
  EXPECT_LT(dataRight, legendLeft);
}

// Doses far beyond a real source (an activity of 1e300 Bq), at the bottom of
// the double range, or not finite: the finite ones are drawn, the others left
// out, and the process never ends inside the plotting library.
TEST_F(DosePlot, DosesOfAnyMagnitudeAreDrawnOrLeftOut) {
  std::vector<CaseResult> cases = SampleCases();
  cases.resize(1);
  cases[0].rows.clear();
  const double doses[] = {1e300,
                          3e299,
                          1e-320,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          1e250};
  for (std::size_t j = 0; j < std::size(doses); ++j) {
    DoseRow row;
    row.distance = 10.0 * static_cast<double>(j + 1);
    row.dosePerPhoton = doses[j];
    cases[0].rows.push_back(row);
  }
  const fs::path file = folder_ / "huge.svg";
  DrawDosePlot(cases, file.string());
  const std::string svg = ReadBytes(file);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_EQ(PolylinePointCounts(svg, CurveColours()[0]), (std::vector<std::size_t>{4, 2}));
}

// PLplot writes each character of a text as its code point.
std::string AsCodePoints(const std::vector<unsigned> codes) {
  std::string references;
  char one[16];
  for (const unsigned c : codes) {
    std::snprintf(one, sizeof one, "&#x%x;", c);
    references += one;
  }
  return references;
}

TEST_F(DosePlot, ATitleThatIsNotUtf8KeepsItsTextWithReplacementCharacters) {
  std::vector<CaseResult> cases = SampleCases();
  cases.resize(1);
  cases[0].input.title = PaddedTitle("Caf\xE9 \xC3\xA0 #1");
  const fs::path file = folder_ / "latin1.svg";
  DrawDosePlot(cases, file.string());
  const std::string svg = ReadBytes(file);
  // The title, and the legend entry after its number.
  const std::string text = AsCodePoints({'C', 'a', 'f', 0xFFFD, ' ', 0xE0, ' ', '#', '1'});
  const std::size_t first = svg.find(text);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(svg.find(text, first + text.size()), std::string::npos);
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
