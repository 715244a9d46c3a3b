// The text layer's state for the whole run, kept in one plain record: where
// the console, keyboard and error stream are, the two console flags, the
// command-line names that blank file-name answers take, and the file channels.
#pragma once

#include <array>
#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "text/channel.h"

namespace talmero {

struct ChannelRecord {
  ChannelNumber number = kReportChannel;
  std::string name; // as opened, blanks trimmed
  bool open = false;
  bool isReport = false; // output channel, emptied at its first record
  bool written = false;  // a record has been written since the open
  std::ifstream input;
  std::ofstream output;
  bool pendingLineFeed = false; // the last line ended with CR; a following LF belongs to it
  std::size_t linesRead = 0;    // lines read since the open, for diagnostics
};

struct TextLayerState {
  std::istream *keyboard = nullptr;
  std::ostream *screen = nullptr;
  std::ostream *errors = nullptr;
  // line open: something stands on the current console line since its last line end.
  bool lineOpen = false;
  // continued: the last console statement ended with "\" or "$".
  bool continued = false;
  bool keyboardPendingLineFeed = false;
  std::vector<std::string> commandLineNames;
  std::size_t nextCommandLineName = 0;
  std::array<ChannelRecord, 4> channels;
  std::string readFailure; // the last failed read's description, for the diagnostic
  std::string answerRefusal; // the same for the keyboard's one-line message
};

// The one state record; the console streams default to std::cin, std::cout and std::cerr.
TextLayerState &TextState();

// The record of a channel number of the program (12, 18, 21, 23).
ChannelRecord &Channel(ChannelNumber channel);

// The longest input line taken, 1 MiB: no file name, title or list of values
// comes near it, and a longer line (a binary file, a stream without line
// ends) would otherwise be held in memory whole.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// Reads one line from a stream: CR, LF and CR LF each end a line, and the
// line end is not part of the line. False when the input has ended before any
// character of a new line. A line longer than kMaxLineLength ends the run
// through the failure exit naming `sourceName`.
[[nodiscard]] bool ReadTextLine(std::istream &in, bool &pendingLineFeed, std::string &line,
                                std::string_view sourceName);

// The name as the file is known by: leading and trailing blanks removed.
std::string TrimBlanks(std::string_view name);

} // namespace talmero
