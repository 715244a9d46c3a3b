// Start-up loading of the line-beam response coefficients. Each file holds,
// per energy of its set, a label line and then one list-directed read of
// (angle, a, b, c) for every angle of the set; the angles are read and
// dropped, since the built-in angle grid gives them by position.
#include "physics/lbrf_tables.h"

#include <array>
#include <cstdint>
#include <string>

#include "physics/lbrf_grid.h"
#include "text/channel.h"
#include "text/list_read.h"

namespace talmero {

namespace {

constexpr std::size_t kLabelWidth = 15;

// Reads the energy blocks of one set. None of these reads has an end or an
// error branch: a short file or a value that is not a number ends the run
// through the failure exit, naming the file of the channel.
void ReadCoefficientSet(ChannelNumber channel, std::int32_t s, std::int32_t energyCount,
                        std::int32_t angleCount, LbrfTables& tables) {
  std::string label;
  double droppedAngle = 0.0;
  std::array<ListTarget, 4 * kLbrfLowAngleCount> targets{};
  for (std::int32_t i = 0; i < energyCount; ++i) {
    const ReadStatus labelStatus = ReadLineFromFile(channel, kLabelWidth, label);
    if (labelStatus != ReadStatus::ok) {
      FailOnRead(channel, labelStatus);
    }
    for (std::int32_t j = 0; j < angleCount; ++j) {
      targets[4 * j + 0] = &droppedAngle;
      targets[4 * j + 1] = &tables.a[s][i][j];
      targets[4 * j + 2] = &tables.b[s][i][j];
      targets[4 * j + 3] = &tables.c[s][i][j];
    }
    const ReadStatus valueStatus =
        ReadListFromFile(channel, std::span<const ListTarget>(targets.data(), 4 * angleCount));
    if (valueStatus != ReadStatus::ok) {
      FailOnRead(channel, valueStatus);
    }
  }
}

}  // namespace

void LoadLbrfTables(LbrfTables& tables, const std::string& folder) {
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + '/';
  OpenInputChannel(kLowGamChannel, prefix + "LOWGAM.DAT");
  OpenInputChannel(kHighGamChannel, prefix + "HIGHGAM.DAT");
  ReadCoefficientSet(kLowGamChannel, 0, kLbrfLowEnergyCount, kLbrfLowAngleCount, tables);
  ReadCoefficientSet(kHighGamChannel, 1, kLbrfHighEnergyCount, kLbrfHighAngleCount, tables);
  CloseChannel(kLowGamChannel);
  CloseChannel(kHighGamChannel);
}

void LoadLbrfTables(LbrfTables& tables) {
  LoadLbrfTables(tables, "");
}

}  // namespace talmero
