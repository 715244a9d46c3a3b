// Input reads: list-directed values (numbers separated by blanks or commas,
// over as many lines as needed, with r*v repeats, null values and a slash that
// ends the read) and whole-line reads into fixed-length text fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <variant>

#include "text/channel.h"

namespace talmero {

// One target of a list-directed read. A null value or a slash leaves it unchanged.
using ListTarget = std::variant<std::int32_t *, double *>;

enum class ReadStatus {
  ok,        // every target handled
  end,       // the end of the input came before all targets were filled
  malformed, // a value could not be read (or a repeat count of zero)
};

// Reads from a file channel; the caller takes the end or error branch, or
// calls FailOnRead for a read that has none.
[[nodiscard]] ReadStatus ReadListFromFile(ChannelNumber channel,
                                          std::span<const ListTarget> targets);
[[nodiscard]] ReadStatus ReadListFromFile(ChannelNumber channel,
                                          std::initializer_list<ListTarget> targets);

// The same, noting for each target the number of the file line (from 1)
// where its value or null stood; targets the read did not reach keep theirs.
[[nodiscard]] ReadStatus ReadListFromFile(ChannelNumber channel,
                                          std::span<const ListTarget> targets,
                                          std::span<std::size_t> valueLines);

// The number of lines read from a file channel since it was opened.
[[nodiscard]] std::size_t LinesReadFrom(ChannelNumber channel);

// Reads from the keyboard. Console reads have no end or error branch: a
// malformed value or the end of the keyboard input ends the run through the
// failure exit.
void ReadListFromConsole(std::span<const ListTarget> targets);
void ReadListFromConsole(std::initializer_list<ListTarget> targets);

// Asks a question with ask() and reads its answer from the keyboard. An
// answer that cannot be read as the asked values gets a one-line message
// saying what was expected ("Expected a whole number, not "3.5".") and the
// question again; the targets keep the values they had before it. The end of
// the keyboard input ends the run through the failure exit.
void AskListFromConsole(const std::function<void()> &ask, std::span<const ListTarget> targets);
void AskListFromConsole(const std::function<void()> &ask,
                        std::initializer_list<ListTarget> targets);

// Line reads into a text field of `width` characters: the first `width`
// characters of the line, padded with blanks. A file line read returns end at
// the end of the file; the console line read fails at the end of the input.
[[nodiscard]] ReadStatus ReadLineFromFile(ChannelNumber channel, std::size_t width,
                                          std::string &field);
void ReadLineFromConsole(std::size_t width, std::string &field);

// What made the last read fail, e.g. "the value "abc" is not a number".
[[nodiscard]] const std::string &LastReadFailure();

// Failure exit for a read without the branch that its status calls for.
[[noreturn]] void FailOnRead(ChannelNumber channel, ReadStatus status);

} // namespace talmero
