// The program's files, each known by its channel number: 12 the report file,
// 18 the problem data file. A channel is opened by name and stays connected
// until the end of the run.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "text/channel_number.h"
#include "text/line_end.h"
#include "text/text_state.h"

namespace talmero {

// The program's command-line arguments (without the program name): the file
// names that a blank file-name answer takes, in order, each used once.
void SetCommandLineNames(TextState& text, std::span<const std::string> names);

// The name a file-name answer stands for: the answer with leading and
// trailing blanks removed; a blank answer takes the next unused command-line
// name, else asks "File name missing or blank - please enter file name" /
// "UNIT nn? " on the console until a name is given (the end of the keyboard
// input there throws IoFailure). Never returns blank.
[[nodiscard]] std::string ResolveFileName(TextState& text, ChannelNumber channel,
                                          std::string_view answer);

// A control character (NUL, tab, CR, ESC, DEL, ...) in a file name: the
// system would cut the name at a NUL or open a file no one can name again.
[[nodiscard]] bool HoldsControlCharacter(std::string_view name);

// The one-line refusal of such a name at the keyboard, before it is asked again.
inline constexpr std::string_view kControlCharacterRefusal =
    "A file name must not hold control characters: give another name.";

// The longest file name taken, in bytes (PATH_MAX less its terminating
// zero): a longer name is refused, never cut to another file's name.
inline constexpr std::size_t kFileNameLengthLimit = 4095;

// True when the name is longer than kFileNameLengthLimit.
[[nodiscard]] bool TooLongForFileName(std::string_view name);

// The one-line refusal of such a name at the keyboard.
inline constexpr std::string_view kLongNameRefusal =
    "A file name must be at most 4095 characters long: give another name.";

// The keyboard refusal of a name (blanks around it already trimmed), or ""
// when it can be used.
[[nodiscard]] std::string_view FileNameRefusal(std::string_view name);

// Where a name leads: symbolic links followed to their end even when the
// last one dangles (the file a write would create), as an absolute path.
[[nodiscard]] std::filesystem::path ResolvedPath(std::string_view name);

// True when two names lead to the same existing file, or to the same path
// once symbolic links are followed (dangling ones included).
[[nodiscard]] bool SameFile(std::string_view a, std::string_view b);

// Opens an input channel on an existing file. A missing or unreadable file,
// a directory, or a name holding a control character throws IoFailure naming
// the file.
void OpenInputChannel(TextState& text, ChannelNumber channel, const std::string& name);

// Opens an input channel on text held in memory, known by the given name.
void OpenInputChannelOnText(TextState& text, ChannelNumber channel, const std::string& name,
                            std::string contents);

// Connects the report channel to a file. The file is created if missing and
// emptied when the first record is written, so an existing report file keeps
// its contents until this run writes to it. A name that cannot be opened, or
// that holds a control character, throws IoFailure.
void OpenReportChannel(TextState& text, const std::string& name);

// Writes one record to the report file, then CR LF unless kNoAdvance. A
// failed write throws IoFailure.
void WriteReportRecord(TextState& text, std::string_view record, LineEnd lineEnd);

void CloseChannel(TextState& text, ChannelNumber channel);

// Writes out and closes the report file, checked: a report that could not be
// written in full throws IoFailure naming the file.
void CloseReportChannel(TextState& text);

// Writes out what the report file holds so far (after each case), so that
// no completed case waits in a buffer. A failed write throws IoFailure.
void FlushReportChannel(TextState& text);

// The name a channel was opened with (for diagnostics).
[[nodiscard]] const std::string& ChannelFileName(TextState& text, ChannelNumber channel);

// Flushes and closes every open channel (at the end of the run).
void CloseAllChannels(TextState& text);

}  // namespace talmero
