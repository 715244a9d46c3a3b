// The picture of a run: dose per source photon (rad) against source-detector
// distance (m) on log-log axes, one curve per case in its own colour, the
// legend naming each curve by its case title. Drawn with PLplot: PNG (cairo)
// where the file name ends in ".png" (any letter case), SVG otherwise.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/case_result.h"

namespace talmero {

enum class PlotFormat { kSvg, kPng };

[[nodiscard]] PlotFormat PlotFormatOf(std::string_view fileName);

// The curve colours as red, green, blue bytes, in the order of the cases
// (they repeat after the last).
struct CurveColour {
  int red, green, blue;
};
[[nodiscard]] std::span<const CurveColour> CurveColours();

// Draws the cases into the file, replacing it. Rows whose dose or distance is
// not above zero have no place on log axes and are left out of their curve.
// Throws OutputFileError when the file cannot be written.
void DrawDosePlot(std::span<const CaseResult> cases, const std::string& fileName);

}  // namespace talmero
