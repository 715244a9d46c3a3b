#include "output/dose_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <vector>

#include <plplot/plstream.h>

#include "output/case_names.h"
#include "output/output_file.h"

namespace talmero {
namespace {

// A qualitative palette that stays apart on white (the Tableau 10 colours).
constexpr CurveColour kCurveColours[] = {
    {31, 119, 180}, {255, 127, 14},  {44, 160, 44},   {214, 39, 40},  {148, 103, 189},
    {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207},
};
constexpr int kCurveColourCount = static_cast<int>(std::size(kCurveColours));

// Colour map 0: 0 the white background, 1 black for axes and labels, then the
// curve colours.
constexpr int kBackground = 0;
constexpr int kInk = 1;
constexpr int kFirstCurveColour = 2;

struct Curve {
  std::vector<PLFLT> logDistance;
  std::vector<PLFLT> logDose;
  std::string label;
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

Curve CurveOf(const CaseResult& result) {
  Curve curve;
  curve.label = PlotText(TrimmedTitle(result.input.title));
  if (curve.label.empty()) {
    curve.label = "Case " + std::to_string(result.caseNumber);
  }
  const RunSettings& settings = result.settings;
  for (const DoseRow& row : result.rows) {
    const double dose =
        settings.photonsPerHour
            ? DoseRatePerHour(row.dosePerPhoton, settings.quantity, *settings.photonsPerHour)
            : row.dosePerPhoton;
    if (row.distance > 0 && dose > 0) {
      curve.logDistance.push_back(std::log10(row.distance));
      curve.logDose.push_back(std::log10(dose));
    }
  }
  return curve;
}

// The log10 range of an axis: every point with a margin of 4% of the span on
// each side, widened to whole decades where it would hold fewer than two
// decade marks (the only labelled ticks of a log axis); one decade where
// there is nothing to show.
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

std::string PlotTitle(const std::vector<Curve>& curves) {
  if (curves.size() == 1) {
    return curves.front().label;
  }
  return "Skyshine dose of " + std::to_string(curves.size()) + " cases";
}

void SetColours(plstream& pls) {
  std::vector<PLINT> r{255, 0}, g{255, 0}, b{255, 0};
  for (const CurveColour& c : kCurveColours) {
    r.push_back(c.red);
    g.push_back(c.green);
    b.push_back(c.blue);
  }
  pls.scmap0(r.data(), g.data(), b.data(), static_cast<PLINT>(r.size()));
}

void DrawLegend(plstream& pls, const std::vector<Curve>& curves) {
  const auto n = static_cast<PLINT>(curves.size());
  std::vector<PLINT> options(n, PL_LEGEND_LINE | PL_LEGEND_SYMBOL);
  std::vector<PLINT> colours(n), styles(n, 1), symbolNumbers(n, 3), textColours(n, kInk);
  std::vector<PLFLT> widths(n, 2.0), symbolScales(n, 0.8);
  std::vector<const char*> texts(n), symbols(n, "#(850)");
  for (PLINT i = 0; i < n; ++i) {
    colours[i] = kFirstCurveColour + i % kCurveColourCount;
    texts[i] = curves[i].label.c_str();
  }
  PLFLT width = 0, height = 0;
  pls.legend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_RIGHT | PL_POSITION_TOP | PL_POSITION_INSIDE, 0.02, 0.02, 0.08,
             kBackground, kInk, 1, 0, 0, n, options.data(), 1.0, 0.8, 2.0, 0.0, textColours.data(),
             texts.data(), nullptr, nullptr, nullptr, nullptr, colours.data(), styles.data(),
             widths.data(), colours.data(), symbolScales.data(), symbolNumbers.data(),
             symbols.data());
}

void DrawCurves(plstream& pls, std::vector<Curve>& curves) {
  for (std::size_t i = 0; i < curves.size(); ++i) {
    Curve& curve = curves[i];
    const auto n = static_cast<PLINT>(curve.logDistance.size());
    pls.col0(kFirstCurveColour + static_cast<PLINT>(i) % kCurveColourCount);
    pls.width(2.0);
    pls.line(n, curve.logDistance.data(), curve.logDose.data());
    pls.ssym(0.0, 0.8);
    pls.string(n, curve.logDistance.data(), curve.logDose.data(), "#(850)");
  }
  pls.width(1.0);
}

// PLplot ends the process when it cannot open its output file; the file is
// checked first so that the error stays the program's.
void CheckWritable(const std::string& fileName) {
  std::ofstream probe(fileName, std::ios::binary | std::ios::trunc);
  if (!probe) {
    throw OutputFileError(fileName);
  }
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

namespace {

// The dose axis: the run's quantity, per source photon or, with an activity,
// per hour.
std::string DoseAxisLabel(std::span<const CaseResult> cases) {
  const DoseQuantity quantity =
      cases.empty() ? DoseQuantity::kAirDose : cases.front().settings.quantity;
  const bool rate = !cases.empty() && cases.front().settings.photonsPerHour.has_value();
  const bool air = quantity == DoseQuantity::kAirDose;
  if (!rate) {
    return air ? "Dose (rad per source photon)"
               : std::string(QuantityName(quantity)) + " (Sv per source photon)";
  }
  return air ? "Dose rate (Gy/h)" : std::string(QuantityName(quantity)) + " rate (Sv/h)";
}

}  // namespace

void DrawDosePlot(std::span<const CaseResult> cases, const std::string& fileName) {
  CheckWritable(fileName);
  std::vector<Curve> curves;
  for (const CaseResult& result : cases) {
    curves.push_back(CurveOf(result));
  }
  const Range x = DecadesAround(curves, &Curve::logDistance);
  const Range y = DecadesAround(curves, &Curve::logDose);

  plstream pls;
  pls.sdev(PlotFormatOf(fileName) == PlotFormat::kPng ? "pngcairo" : "svg");
  pls.sfnam(fileName.c_str());
  pls.spage(0, 0, 900, 640, 0, 0);
  SetColours(pls);
  pls.init();
  pls.col0(kInk);
  pls.env(x.low, x.high, y.low, y.high, 0, 31);  // 31: log x, log y, grid at the decades
  pls.lab("Source-detector distance (m)", DoseAxisLabel(cases).c_str(), PlotTitle(curves).c_str());
  DrawCurves(pls, curves);
  if (!curves.empty()) {
    DrawLegend(pls, curves);
  }
}

}  // namespace talmero
