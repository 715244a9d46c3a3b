// Input reads: list-directed values (numbers separated by blanks or commas,
// over as many lines as needed, with r*v repeats, null values and a slash that
// ends the read) and whole-line reads into fixed-length text fields, from the
// keyboard or the problem data file's channel.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "text/channel_number.h"
#include "text/io_failure.h"
#include "text/list_values.h"
#include "text/text_state.h"

namespace talmero {

// Reads from a file channel; the caller takes the end or error branch, or
// throws ReadFailure for a read that has none.
[[nodiscard]] ReadStatus ReadListFromFile(TextState& text, ChannelNumber channel,
                                          std::span<const ListTarget> targets);
[[nodiscard]] ReadStatus ReadListFromFile(TextState& text, ChannelNumber channel,
                                          std::initializer_list<ListTarget> targets);

// Reads from the keyboard. Console reads have no end or error branch: a
// malformed value or the end of the keyboard input throws IoFailure.
void ReadListFromConsole(TextState& text, std::span<const ListTarget> targets);
void ReadListFromConsole(TextState& text, std::initializer_list<ListTarget> targets);

// Asks a question with ask() and reads its answer from the keyboard. An
// answer that cannot be read as the asked values gets a one-line message
// saying what was expected ("Expected a whole number, not "3.5".") and the
// question again; the targets keep the values they had before it. The end of
// the keyboard input throws IoFailure.
void AskListFromConsole(TextState& text, const std::function<void()>& ask,
                        std::span<const ListTarget> targets);
void AskListFromConsole(TextState& text, const std::function<void()>& ask,
                        std::initializer_list<ListTarget> targets);

// Line reads into a text field of `width` characters: the first `width`
// characters of the line, padded with blanks. A file line read returns end at
// the end of the file (the field is then left as it was); the console line
// read returns the field and throws IoFailure at the end of the input.
[[nodiscard]] ReadStatus ReadLineFromFile(TextState& text, ChannelNumber channel, std::size_t width,
                                          std::string& field);
[[nodiscard]] std::string ReadLineFromConsole(TextState& text, std::size_t width);

// Whole-line reads, for file names: the line as it stands, never cut, so
// that a name too long to use is refused rather than shortened to another.
[[nodiscard]] ReadStatus ReadWholeLineFromFile(TextState& text, ChannelNumber channel,
                                               std::string& line);
[[nodiscard]] std::string ReadWholeLineFromConsole(TextState& text);

// The failure of a channel read without the branch that its status calls for.
[[nodiscard]] IoFailure ReadFailure(TextState& text, ChannelNumber channel, ReadStatus status);

}  // namespace talmero
