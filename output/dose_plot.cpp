#include "output/dose_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include <plplot/plstream.h>

#include "output/case_names.h"
#include "output/dose_rate.h"
#include "output/output_file.h"
#include "output/utf8_text.h"

namespace talmero {
namespace {

// A qualitative palette that stays apart on white (the Tableau 10 colours).
constexpr CurveColour kCurveColours[] = {
    {31, 119, 180}, {255, 127, 14},  {44, 160, 44},   {214, 39, 40},  {148, 103, 189},
    {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207},
};
constexpr int kCurveColourCount = static_cast<int>(std::size(kCurveColours));

// The curves' markers, PLplot's Hershey symbols: filled, open and crossed
// shapes in turn. With 14 markers and 10 colours the first 70 cases all
// differ in the pair, and each of the first 14 in its marker alone.
constexpr const char* kCurveMarkers[] = {
    "#(850)", "#(841)", "#(852)", "#(843)", "#(846)", "#(840)", "#(851)",
    "#(842)", "#(854)", "#(845)", "#(844)", "#(855)", "#(847)", "#(853)",
};
constexpr int kCurveMarkerCount = static_cast<int>(std::size(kCurveMarkers));

// Colour map 0: 0 the white background, 1 black for axes and labels, 2 the
// grey of the grid lines, then the curve colours.
constexpr int kBackground = 0;
constexpr int kInk = 1;
constexpr int kGrid = 2;
constexpr int kFirstCurveColour = 3;

// Text lengths in characters: a title line, a legend entry.
constexpr std::size_t kTitleWidth = 58;
constexpr std::size_t kTitleLines = 3;
constexpr std::size_t kLegendWidth = 36;

// The frame of the data on the page (fractions of its width and height):
// the legend takes the page's right part, beside the frame, from its top.
constexpr PLFLT kFrameLeft = 0.09, kFrameRight = 0.6, kFrameBottom = 0.11, kFrameTop = 0.86;

// A curve in log10 of distance (m) and dose, each as its offset from the
// axis's lowest whole decade, so that the plotting library works with small
// numbers whatever the magnitude of the doses.
struct Curve {
  std::vector<PLFLT> logDistance;
  std::vector<PLFLT> logDose;
  std::string title;  // valid UTF-8, unescaped
};

// PLplot reads "#" as the start of an escape sequence; "##" is the sign itself.
std::string PlotText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    escaped += c;
    if (c == '#') {
      escaped += '#';
    }
  }
  return escaped;
}

// The number of characters of valid UTF-8 text, and its first n characters.
std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}
std::string FirstCharacters(const std::string& text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == n) {
      return text.substr(0, i);
    }
  }
  return text;
}

// Lines of at most `width` characters, broken at blanks where there are any,
// at most `lines` of them (the last one ends in "..." where text is left out).
std::vector<std::string> WrappedLines(const std::string& text, std::size_t width,
                                      std::size_t lines) {
  std::vector<std::string> wrapped;
  std::istringstream words(text);
  std::string line;
  for (std::string word; words >> word;) {
    while (CharacterCount(word) > width) {
      if (!line.empty()) {
        wrapped.push_back(line);
        line.clear();
      }
      const std::string head = FirstCharacters(word, width);
      wrapped.push_back(head);
      word = word.substr(head.size());
    }
    if (line.empty()) {
      line = word;
    } else if (CharacterCount(line) + 1 + CharacterCount(word) <= width) {
      line += ' ' + word;
    } else {
      wrapped.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) {
    wrapped.push_back(line);
  }
  if (wrapped.size() > lines) {
    wrapped.resize(lines);
    wrapped.back() = FirstCharacters(wrapped.back(), width - 3) + "...";
  }
  return wrapped;
}

// Only finite values above zero have a place on log axes. Every double
// above zero has a finite log10 (-323.3 to 308.3), so the curve keeps its
// whole range; the axes are placed around it below.
Curve CurveOf(const CaseResult& result) {
  Curve curve;
  curve.title = ValidUtf8(TrimmedTitle(result.input.title));
  if (curve.title.empty()) {
    curve.title = "Case " + std::to_string(result.caseNumber);
  }
  const RunSettings& settings = result.settings;
  for (const DoseRow& row : result.rows) {
    const double dose = settings.photonsPerHour ? DoseRateOf(row, settings) : row.dosePerPhoton;
    if (std::isfinite(row.distance) && row.distance > 0 && std::isfinite(dose) && dose > 0) {
      curve.logDistance.push_back(std::log10(row.distance));
      curve.logDose.push_back(std::log10(dose));
    }
  }
  return curve;
}

// The log10 range of an axis: every point with a margin of 4% of the span on
// each side, widened to whole decades where it would hold fewer than two
// decade marks; one decade where there is nothing to show.
struct Range {
  PLFLT low = 0, high = 1;
};

Range DecadesAround(const std::vector<Curve>& curves, std::vector<PLFLT> Curve::*values) {
  bool any = false;
  PLFLT low = 0, high = 0;
  for (const Curve& curve : curves) {
    for (const PLFLT v : curve.*values) {
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    }
  }
  if (!any) {
    return {};
  }
  const PLFLT margin = 0.04 * (high - low);
  Range range{low - margin, high + margin};
  if (std::floor(range.high) - std::ceil(range.low) < 1) {
    range = {std::floor(low), std::ceil(high)};
  }
  if (range.high <= range.low) {
    range.high = range.low + 1;
  }
  return range;
}

// The curves' values as offsets from the axes' lowest whole decades.
void ShiftCurves(std::vector<Curve>& curves, PLFLT xOffset, PLFLT yOffset) {
  for (Curve& curve : curves) {
    for (PLFLT& v : curve.logDistance) {
      v -= xOffset;
    }
    for (PLFLT& v : curve.logDose) {
      v -= yOffset;
    }
  }
}

std::string PlotTitle(const std::vector<Curve>& curves) {
  if (curves.size() == 1) {
    return curves.front().title;
  }
  return "Skyshine dose of " + std::to_string(curves.size()) + " cases";
}

void SetColours(plstream& pls) {
  std::vector<PLINT> r{255, 0, 200}, g{255, 0, 200}, b{255, 0, 200};
  for (const CurveColour& c : kCurveColours) {
    r.push_back(c.red);
    g.push_back(c.green);
    b.push_back(c.blue);
  }
  pls.scmap0(r.data(), g.data(), b.data(), static_cast<PLINT>(r.size()));
}

struct CurveStyle {
  PLINT colour;
  PLINT lineStyle;  // solid for the first ten cases, then dashed patterns
  const char* marker;
};

CurveStyle StyleOf(std::size_t i) {
  const auto n = static_cast<PLINT>(i);
  return {kFirstCurveColour + n % kCurveColourCount, 1 + (n / kCurveColourCount) % 8,
          kCurveMarkers[n % kCurveMarkerCount]};
}

// To the right of the frame, outside the data: "N  title" of every case.
// subtle: placed by its left edge, since the width PLplot reckons for a text
// is not the width a browser draws it in; it grows away from the frame.
void DrawLegend(plstream& pls, const std::vector<Curve>& curves, PLFLT frameTop) {
  const auto n = static_cast<PLINT>(curves.size());
  std::vector<PLINT> options(n, PL_LEGEND_LINE | PL_LEGEND_SYMBOL);
  std::vector<PLINT> colours(n), styles(n), symbolNumbers(n, 1), textColours(n, kInk);
  std::vector<PLFLT> widths(n, 2.0), symbolScales(n, 0.9);
  std::vector<std::string> labels(n);
  std::vector<const char*> texts(n), symbols(n);
  for (PLINT i = 0; i < n; ++i) {
    const CurveStyle style = StyleOf(static_cast<std::size_t>(i));
    colours[i] = style.colour;
    styles[i] = style.lineStyle;
    symbols[i] = style.marker;
    const std::string label = std::to_string(i + 1) + "  " + curves[i].title;
    labels[i] = PlotText(CharacterCount(label) > kLegendWidth
                             ? FirstCharacters(label, kLegendWidth - 3) + "..."
                             : label);
    texts[i] = labels[i].c_str();
  }
  const bool many = n > 10;
  const PLFLT textScale = many ? 0.55 : 0.7, spacing = many ? 1.55 : 2.0;
  PLFLT width = 0, height = 0;
  pls.legend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_LEFT | PL_POSITION_TOP | PL_POSITION_INSIDE | PL_POSITION_SUBPAGE,
             kFrameRight + 0.025, 1.0 - frameTop, 0.06, kBackground, kInk, 1, 0, 0, n,
             options.data(), 0.8, textScale, spacing, 0.0, textColours.data(), texts.data(),
             nullptr, nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(),
             colours.data(), symbolScales.data(), symbolNumbers.data(), symbols.data());
}

void DrawCurves(plstream& pls, std::vector<Curve>& curves) {
  for (std::size_t i = 0; i < curves.size(); ++i) {
    Curve& curve = curves[i];
    const CurveStyle style = StyleOf(i);
    const auto n = static_cast<PLINT>(curve.logDistance.size());
    pls.col0(style.colour);
    pls.lsty(style.lineStyle);
    pls.width(2.0);
    pls.line(n, curve.logDistance.data(), curve.logDose.data());
    pls.lsty(1);
    pls.ssym(0.0, 0.9);
    pls.string(n, curve.logDistance.data(), curve.logDose.data(), style.marker);
  }
  pls.width(1.0);
}

// A distance label: whole metres from 1 m up ("200", "2000"), else the
// shortest decimal text ("0.5").
std::string DistanceLabel(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, metres >= 1 ? "%.0f" : "%g", metres);
  return text;
}

// Grid lines and labels at 1, 2 and 5 times each decade where the axis spans
// at most 3.5 decades (100, 200, 500, 1000, 2000 m), at the decades otherwise;
// both axes are drawn by the program, the library only joins points.
void DrawDistanceAxis(plstream& pls, const Range& x, PLFLT offset, const Range& y) {
  const bool fine = x.high - x.low <= 3.5;
  for (int decade = static_cast<int>(std::floor(x.low)); decade <= std::ceil(x.high); ++decade) {
    for (const double step : {1.0, 2.0, 5.0}) {
      if (step != 1.0 && !fine) {
        continue;
      }
      const PLFLT v = decade + std::log10(step);
      if (v < x.low - 1e-9 || v > x.high + 1e-9) {
        continue;
      }
      pls.col0(kGrid);
      pls.lsty(step == 1.0 ? 1 : 2);
      pls.join(v - offset, y.low, v - offset, y.high);
      pls.lsty(1);
      pls.col0(kInk);
      const PLFLT at = (v - x.low) / (x.high - x.low);
      pls.mtex("b", 1.5, at, 0.5, DistanceLabel(std::pow(10.0, v)).c_str());
    }
  }
}

// Grid lines at the decades, labelled 10^k (every second or further one
// where there would be more than 12).
void DrawDoseAxis(plstream& pls, const Range& y, PLFLT offset, const Range& x) {
  const int first = static_cast<int>(std::ceil(y.low - 1e-9));
  const int last = static_cast<int>(std::floor(y.high + 1e-9));
  const int step = std::max(1, (last - first) / 12 + 1);
  for (int decade = first; decade <= last; ++decade) {
    pls.col0(kGrid);
    pls.join(x.low, decade - offset, x.high, decade - offset);
    pls.col0(kInk);
    if ((decade - first) % step == 0) {
      const PLFLT at = (decade - y.low) / (y.high - y.low);
      const std::string label = "10#u" + std::to_string(decade) + "#d";
      pls.mtex("lv", 0.6, at, 1.0, label.c_str());
    }
  }
}

// PLplot ends the process when it cannot open its output file; the file is
// checked first so that the error stays the program's.
void CheckWritable(const std::string& fileName) {
  std::ofstream probe(fileName, std::ios::binary | std::ios::trunc);
  if (!probe) {
    throw OutputFileError(fileName);
  }
}

// The dose axis: the run's quantity and unit, per source photon or per decay,
// or, with an activity, its rate in the run's rate unit.
std::string DoseAxisLabel(std::span<const CaseResult> cases) {
  if (cases.empty()) {
    return "Absorbed dose in air (rad per source photon)";
  }
  const RunSettings& settings = cases.front().settings;
  if (settings.photonsPerHour) {
    std::string label = DoseRateDescription(settings);
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label + " (" + std::string(DoseRateUnitName(RateUnitOf(settings))) + ")";
  }
  const std::string per(DoseBasisText(DoseBasisOf(settings)));
  if (settings.quantity == DoseQuantity::kAirDose) {
    return "Absorbed dose in air (rad " + per + ")";
  }
  std::string label(QuantityDescription(settings.quantity));
  label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label + " (Sv " + per + ")";
}

}  // namespace

PlotFormat PlotFormatOf(std::string_view fileName) {
  std::string tail(fileName.substr(fileName.size() < 4 ? 0 : fileName.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".png" ? PlotFormat::kPng : PlotFormat::kSvg;
}

std::span<const CurveColour> CurveColours() {
  return kCurveColours;
}

void DrawDosePlot(std::span<const CaseResult> cases, const std::string& fileName) {
  CheckWritable(fileName);
  std::vector<Curve> curves;
  for (const CaseResult& result : cases) {
    curves.push_back(CurveOf(result));
  }
  const Range x = DecadesAround(curves, &Curve::logDistance);
  const Range y = DecadesAround(curves, &Curve::logDose);
  const PLFLT xOffset = std::floor(x.low), yOffset = std::floor(y.low);
  ShiftCurves(curves, xOffset, yOffset);
  const std::vector<std::string> title = WrappedLines(PlotTitle(curves), kTitleWidth, kTitleLines);

  plstream pls;
  pls.sdev(PlotFormatOf(fileName) == PlotFormat::kPng ? "pngcairo" : "svg");
  pls.sfnam(fileName.c_str());
  pls.spage(0, 0, 1000, 640, 0, 0);
  SetColours(pls);
  pls.init();
  pls.adv(0);
  const PLFLT frameTop = kFrameTop - 0.035 * static_cast<PLFLT>(title.size() - 1);
  pls.vpor(kFrameLeft, kFrameRight, kFrameBottom, frameTop);
  pls.wind(x.low - xOffset, x.high - xOffset, y.low - yOffset, y.high - yOffset);
  pls.schr(0, 0.85);
  DrawDistanceAxis(pls, x, xOffset, {y.low - yOffset, y.high - yOffset});
  DrawDoseAxis(pls, y, yOffset, {x.low - xOffset, x.high - xOffset});
  pls.schr(0, 1.0);
  pls.col0(kInk);
  pls.box("bc", 0, 0, "bc", 0, 0);
  pls.mtex("b", 3.2, 0.5, 0.5, "Source-detector distance (m)");
  pls.mtex("l", 5.0, 0.5, 0.5, PlotText(DoseAxisLabel(cases)).c_str());
  for (std::size_t i = 0; i < title.size(); ++i) {
    pls.mtex("t", 1.2 + 1.6 * static_cast<PLFLT>(title.size() - 1 - i), 0.5, 0.5,
             PlotText(title[i]).c_str());
  }
  DrawCurves(pls, curves);
  if (!curves.empty()) {
    DrawLegend(pls, curves, frameTop);
  }
}

std::string DosePlotSvg(std::span<const CaseResult> cases) {
  char name[] = "/tmp/talmero-plot-XXXXXX";
  const int descriptor = mkstemp(name);
  if (descriptor < 0) {
    throw OutputFileError(name);
  }
  close(descriptor);
  const std::string file = std::string(name) + ".svg";
  std::rename(name, file.c_str());
  std::string svg;
  try {
    DrawDosePlot(cases, file);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    svg = text.str();
  } catch (...) {
    std::remove(file.c_str());
    throw;
  }
  std::remove(file.c_str());
  return svg;
}

}  // namespace talmero
