// Line input shared by the keyboard and the input files: CR, LF and CR LF
// each end a line; and the file-name rule that blanks around a name do not count.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace talmero {

// The longest input line taken, 1 MiB: no file name, title or list of values
// comes near it, and a longer line (a binary file, a stream without line
// ends) would otherwise be held in memory whole.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// Reads one line from a stream; the line end is not part of the line.
// pendingLineFeed carries a CR line end over to the next call, whose LF then
// belongs to it. False when the input has ended before any character of a
// new line. A line longer than kMaxLineLength throws IoFailure naming
// sourceName.
[[nodiscard]] bool ReadTextLine(std::istream& in, bool& pendingLineFeed, std::string& line,
                                std::string_view sourceName);

// The name as the file is known by: leading and trailing blanks removed.
[[nodiscard]] std::string TrimBlanks(std::string_view name);

}  // namespace talmero
