// The text layer's state for the whole run, kept in one plain record: where
// the console, keyboard and error stream are, the two console flags, the
// command-line names that blank file-name answers take, and the file channels.
#pragma once

#include <array>
#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

#include "text/channel_number.h"
#include "text/input_file.h"

namespace talmero {

struct ChannelRecord {
  ChannelNumber number = ChannelNumber::kReport;
  std::string name;  // as opened, blanks trimmed
  bool open = false;
  InputFile input;       // the problem data file
  std::ofstream output;  // the report file, emptied at its first record
  bool written = false;  // a report record has been written since the open
};

struct TextLayerState {
  std::istream* keyboard = nullptr;
  std::ostream* screen = nullptr;
  std::ostream* errors = nullptr;
  // line open: something stands on the current console line since its last line end.
  bool lineOpen = false;
  // continued: the last console statement ended with "\" or "$".
  bool continued = false;
  bool keyboardPendingLineFeed = false;
  std::vector<std::string> commandLineNames;
  std::size_t nextCommandLineName = 0;
  std::array<ChannelRecord, 2> channels;
};

// The one state record; the console streams default to std::cin, std::cout and std::cerr.
TextLayerState& TextState();

// The record of a channel number of the program (12 or 18).
ChannelRecord& Channel(ChannelNumber channel);

}  // namespace talmero
