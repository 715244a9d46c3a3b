// The program's files, each known by its channel number: 12 the report file,
// 18 the problem data file, 21 LOWGAM.DAT and 23 HIGHGAM.DAT. A channel is
// opened by name and stays connected until the end of the run (the
// coefficient channels are closed after loading).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talmero {

enum ChannelNumber : std::int32_t {
  kReportChannel = 12,
  kDataChannel = 18,
  kLowGamChannel = 21,
  kHighGamChannel = 23,
};

// The name a file-name answer stands for: the answer with leading and
// trailing blanks removed; a blank answer takes the next unused command-line
// name, else asks "File name missing or blank - please enter file name" /
// "UNIT nn? " on the console until a name is given. Never returns blank.
std::string ResolveFileName(ChannelNumber channel, std::string_view answer);

// A control character (NUL, tab, CR, ESC, DEL, ...) in a file name: the
// system would cut the name at a NUL or open a file no one can name again.
[[nodiscard]] bool HoldsControlCharacter(std::string_view name);

// The one-line refusal of such a name at the keyboard, before it is asked again.
inline constexpr std::string_view kControlCharacterRefusal =
    "A file name must not hold control characters: give another name.";

// True when two names lead to the same existing file (or to the same path).
[[nodiscard]] bool SameFile(std::string_view a, std::string_view b);

// Opens an input channel on an existing file. A missing or unreadable file,
// a directory, or a name holding a control character ends the run through the failure exit naming the file.
void OpenInputChannel(ChannelNumber channel, const std::string &name);

// Connects the report channel to a file. The file is created if missing and
// emptied when the first record is written, so an existing report file keeps
// its contents until this run writes to it. A name that cannot be opened
// (or holds a control character) ends the run through the failure exit.
void OpenReportChannel(const std::string &name);

// Writes one record to the report file, then CR LF unless noAdvance.
void WriteReportRecord(std::string_view record, bool noAdvance);

void CloseChannel(ChannelNumber channel);

// Writes out and closes the report file, checked: a report that could not be
// written in full ends the run through the failure exit naming the file.
void CloseReportChannel();

// The name a channel was opened with (for diagnostics).
const std::string &ChannelFileName(ChannelNumber channel);

// Flushes and closes every open channel (orderly stop and failure exit).
void CloseAllChannels();

} // namespace talmero
