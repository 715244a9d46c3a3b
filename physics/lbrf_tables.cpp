// Start-up loading of the line-beam response coefficients. Each file holds,
// per energy of its set, a label line and then one list-directed read of
// (angle, a, b, c) for every angle of the set; the angles are read and
// dropped, since the built-in angle grid gives them by position.
#include "physics/lbrf_tables.h"

#include <array>
#include <cstdint>
#include <string>

#include "physics/lbrf_grid.h"
#include "text/input_file.h"

namespace talmero {

namespace {

constexpr std::size_t kLabelWidth = 15;

// Reads the energy blocks of one set. None of these reads has an end or an
// error branch: a short file or a value that is not a number throws the
// read's IoFailure, naming the file.
void ReadCoefficientSet(InputFile& file, std::int32_t s, std::int32_t energyCount,
                        std::int32_t angleCount, LbrfTables& tables) {
  std::string label;
  double droppedAngle = 0.0;
  std::array<ListTarget, 4 * kLbrfLowAngleCount> targets{};
  for (std::int32_t i = 0; i < energyCount; ++i) {
    const ReadStatus labelStatus = file.ReadLine(kLabelWidth, label);
    if (labelStatus != ReadStatus::ok) {
      throw file.ReadFailure(labelStatus);
    }
    for (std::int32_t j = 0; j < angleCount; ++j) {
      targets[4 * j + 0] = &droppedAngle;
      targets[4 * j + 1] = &tables.a[s][i][j];
      targets[4 * j + 2] = &tables.b[s][i][j];
      targets[4 * j + 3] = &tables.c[s][i][j];
    }
    const ReadStatus valueStatus =
        file.ReadList(std::span<const ListTarget>(targets.data(), 4 * angleCount));
    if (valueStatus != ReadStatus::ok) {
      throw file.ReadFailure(valueStatus);
    }
  }
}

}  // namespace

LbrfTables LoadLbrfTables(const std::filesystem::path& folder) {
  // Both files are opened before either is read, so a missing HIGHGAM.DAT is
  // reported before a fault inside LOWGAM.DAT.
  InputFile low = InputFile::Open((folder / "LOWGAM.DAT").string());
  InputFile high = InputFile::Open((folder / "HIGHGAM.DAT").string());
  LbrfTables tables;
  ReadCoefficientSet(low, 0, kLbrfLowEnergyCount, kLbrfLowAngleCount, tables);
  ReadCoefficientSet(high, 1, kLbrfHighEnergyCount, kLbrfHighAngleCount, tables);
  return tables;
}

}  // namespace talmero
