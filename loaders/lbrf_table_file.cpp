// Start-up loading of the line-beam response coefficients. Each file holds,
// per energy of its set, a label line and then one list-directed read of
// (angle, a, b, c) for every angle of the set; the angles are read and
// checked against the built-in angle grid, which gives them by position, so
// that a value missing or extra cannot shift the rest of a block unseen.
#include "loaders/lbrf_table_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "physics/lbrf_grid.h"
#include "physics/three_parameter_response.h"
#include "text/input_file.h"

namespace talmero {

namespace {

constexpr std::size_t kLabelWidth = 15;

// A file value stands for a grid value when it agrees to the four or five
// figures the files print (0.0200 for the grid's 0.019999999552965164).
constexpr double kGridTolerance = 1e-4;

// The coefficients a response can be computed from without overflow: the
// scaled distances of the cases reach 1e6 m, where x'^b exp(a - c x') must
// stay finite. The fitted files lie well inside (|a| < 20, |b| < 2, c < 0.2).
constexpr double kLargestA = 100.0;  // |a|
constexpr double kLargestB = 10.0;   // |b|
constexpr double kLargestC = 10.0;   // per metre
// A slightly negative c, as a fit may give where the response hardly falls
// off, grows as exp(1e-4 x') = exp(140) at most over the scaled distances.
constexpr double kSmallestC = -1e-4;

bool MatchesGrid(double value, float gridValue) {
  const double grid = gridValue;
  return std::fabs(value - grid) <= kGridTolerance * std::fabs(grid);
}

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

IoFailure Mismatch(const InputFile& file, std::size_t line, const std::string& what) {
  return IoFailure("Coefficient file mismatch", "read", file.name(),
                   "line " + std::to_string(line) + ": " + what);
}

// The numbers a label line holds: a label may be blank or any text.
std::vector<double> LabelNumbers(const std::string& label) {
  std::vector<double> numbers;
  std::size_t pos = 0;
  while (pos < label.size()) {
    const std::size_t start = label.find_first_not_of(" \t,=", pos);
    if (start == std::string::npos) {
      break;
    }
    const std::size_t end = std::min(label.find_first_of(" \t,=", start), label.size());
    const char first = label[start];
    if ((first >= '0' && first <= '9') || first == '.' || first == '+' || first == '-') {
      double value = 0.0;
      const char* text = label.data() + start + (first == '+' ? 1 : 0);
      const auto [stop, error] = std::from_chars(text, label.data() + end, value);
      if (error == std::errc() && stop == label.data() + end) {
        numbers.push_back(value);
      }
    }
    pos = end;
  }
  return numbers;
}

// The label is free text, so it only earns a warning when it holds numbers
// and none is the block's grid energy, in MeV or in keV ("Set 1: 20 keV"
// names 0.02 MeV). A value missing or extra is caught by the angle checks,
// and the grid, not the label, gives the energy either way.
void CheckLabelEnergy(const InputFile& file, const std::string& label, float gridEnergy,
                      std::vector<std::string>* warnings) {
  const std::vector<double> numbers = LabelNumbers(label);
  const bool named = numbers.empty() || std::any_of(numbers.begin(), numbers.end(), [&](double v) {
                       return MatchesGrid(v, gridEnergy) || MatchesGrid(v * 1e-3, gridEnergy);
                     });
  if (!named && warnings != nullptr) {
    const std::size_t first = label.find_first_not_of(' ');
    const std::size_t last = label.find_last_not_of(' ');
    warnings->push_back("Warning: " + file.name() + " line " + std::to_string(file.linesRead()) +
                        ": the label \"" + label.substr(first, last - first + 1) +
                        "\" names no energy of " + Figure(gridEnergy) +
                        " MeV; the block is read as the grid's " + Figure(gridEnergy) + " MeV");
  }
}

// One group (angle, a, b, c) of a block, against the angle grid and the
// coefficient ranges. A misplaced angle is the sign of a value missing or
// extra before it.
void CheckGroup(const InputFile& file, std::span<const std::size_t, 4> lines, double angle,
                float gridAngle, double a, double b, double c) {
  if (!MatchesGrid(angle, gridAngle)) {
    throw Mismatch(file, lines[0],
                   "the value " + Figure(angle) + " stands where the grid angle " +
                       Figure(gridAngle) + " degrees is expected (a value missing or extra?)");
  }
  auto checkRange = [&](std::size_t line, const char* name, double value, double low, double high) {
    // subtle: a NaN compares false, so it is refused too.
    if (!(value >= low && value <= high)) {
      throw Mismatch(file, line,
                     std::string("the coefficient ") + name + " = " + Figure(value) +
                         " lies outside " + Figure(low) + " to " + Figure(high));
    }
  };
  checkRange(lines[1], "a", a, -kLargestA, kLargestA);
  checkRange(lines[2], "b", b, -kLargestB, kLargestB);
  checkRange(lines[3], "c", c, kSmallestC, kLargestC);
}

// Reads the energy blocks of one set. None of these reads has an end or an
// error branch: a short file or a value that is not a number throws the
// read's IoFailure, naming the file; so does a block whose energy or angles
// are not those of the grid, or a coefficient no response can be computed
// from, naming the line as well.
void ReadCoefficientSet(InputFile& file, std::int32_t s, std::int32_t energyCount,
                        std::int32_t angleCount, LbrfTables& tables,
                        std::vector<std::string>* warnings) {
  const LbrfSetGrid& grid = kLbrfSetGrids[static_cast<std::size_t>(s)];
  std::string label;
  std::array<double, kLbrfLowAngleCount> angles{};
  std::array<ListTarget, 4 * kLbrfLowAngleCount> targets{};
  std::array<std::size_t, 4 * kLbrfLowAngleCount> lines{};
  for (std::int32_t i = 0; i < energyCount; ++i) {
    const ReadStatus labelStatus = file.ReadLine(kLabelWidth, label);
    if (labelStatus != ReadStatus::kOk) {
      throw file.ReadFailure(labelStatus);
    }
    CheckLabelEnergy(file, label, grid.energies[static_cast<std::size_t>(i)], warnings);
    for (std::int32_t j = 0; j < angleCount; ++j) {
      // A null or a slash leaves the angle unset, which no grid angle matches.
      angles[j] = std::numeric_limits<double>::quiet_NaN();
      targets[4 * j + 0] = &angles[j];
      targets[4 * j + 1] = &tables.a[s][i][j];
      targets[4 * j + 2] = &tables.b[s][i][j];
      targets[4 * j + 3] = &tables.c[s][i][j];
    }
    const std::size_t valueCount = 4 * static_cast<std::size_t>(angleCount);
    lines.fill(0);
    const ReadStatus valueStatus =
        file.ReadList(std::span<const ListTarget>(targets.data(), valueCount),
                      std::span<std::size_t>(lines.data(), valueCount));
    if (valueStatus != ReadStatus::kOk) {
      throw file.ReadFailure(valueStatus);
    }
    for (std::size_t k = 0; k < valueCount; ++k) {
      if (lines[k] == 0) {
        lines[k] = file.linesRead();  // not reached: the slash's line
      }
    }
    for (std::int32_t j = 0; j < angleCount; ++j) {
      CheckGroup(file, std::span<const std::size_t, 4>(lines.data() + 4 * j, 4), angles[j],
                 grid.angles[static_cast<std::size_t>(j)], tables.a[s][i][j], tables.b[s][i][j],
                 tables.c[s][i][j]);
    }
  }
}

}  // namespace

LbrfTables LoadLbrfTables(const std::filesystem::path& folder, std::vector<std::string>* warnings) {
  // Both files are opened before either is read, so a missing HIGHGAM.DAT is
  // reported before a fault inside LOWGAM.DAT.
  InputFile low = InputFile::Open((folder / "LOWGAM.DAT").string());
  InputFile high = InputFile::Open((folder / "HIGHGAM.DAT").string());
  LbrfTables tables;
  ReadCoefficientSet(low, 0, kLbrfLowEnergyCount, kLbrfLowAngleCount, tables, warnings);
  ReadCoefficientSet(high, 1, kLbrfHighEnergyCount, kLbrfHighAngleCount, tables, warnings);
  return tables;
}

std::shared_ptr<const LineBeamResponse>
LoadThreeParameterResponse(const std::filesystem::path& folder, DoseQuantity quantity,
                           std::vector<std::string>* warnings) {
  return std::make_shared<const ThreeParameterResponse>(LoadLbrfTables(folder, warnings), quantity);
}

}  // namespace talmero
