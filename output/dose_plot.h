// The picture of a run: the dose per source photon (or per decay), or with an
// activity the dose rate in the run's unit, against source-detector distance
// (m) on log-log axes, one curve per case in its own colour, marker and (from
// the eleventh case) dash pattern; the legend outside the frame numbers and
// names each curve by its case title, grid lines mark the decades and the
// labelled distances. Drawn with PLplot: PNG (cairo) where the file name ends
// in ".png" (any letter case), SVG otherwise. The program places every label
// and grid line itself, and hands the library only small offsets from the
// axes' lowest decades, so no dose magnitude can end the process inside it.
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

// The same plot as SVG text (drawn through a scratch file that is removed).
[[nodiscard]] std::string DosePlotSvg(std::span<const CaseResult> cases);

}  // namespace talmero
