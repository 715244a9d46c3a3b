// The text layer's state for one run, in one object that the program owns and
// passes to everything that writes or reads: where the console, keyboard and
// error stream are, the two console flags, the command-line names that blank
// file-name answers take, and the report and problem data file channels.
// Only the text layer's functions look inside.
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

// Whether report blocks and the stop line are copied to the console. Hidden
// (the quiet run): the report goes to the report file only, while prompts and
// messages still show.
enum class ConsoleReportCopy { kShown, kHidden };

struct ChannelRecord {
  ChannelNumber number = ChannelNumber::kReport;
  std::string name;  // as opened, blanks trimmed
  bool open = false;
  InputFile input;       // the problem data file
  std::ofstream output;  // the report file, emptied at its first record
  bool written = false;  // a report record has been written since the open
};

class TextState {
public:
  // The program passes std::cin, std::cout and std::cerr; tests pass string streams.
  TextState(std::istream& keyboardStream, std::ostream& screenStream, std::ostream& errorStream);
  TextState(const TextState&) = delete;
  TextState& operator=(const TextState&) = delete;

  std::istream* keyboard;
  std::ostream* screen;
  std::ostream* errors;
  // line open: something stands on the current console line since its last line end.
  bool lineOpen = false;
  // continued: the last console statement ended with "\" or "$".
  bool continued = false;
  bool keyboardPendingLineFeed = false;
  ConsoleReportCopy consoleReportCopy = ConsoleReportCopy::kShown;
  std::vector<std::string> commandLineNames;
  std::size_t nextCommandLineName = 0;
  std::array<ChannelRecord, 2> channels;
};

// The record of a channel number of the program (12 or 18).
[[nodiscard]] ChannelRecord& Channel(TextState& text, ChannelNumber channel);

}  // namespace talmero
