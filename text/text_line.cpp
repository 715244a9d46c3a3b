// Line input with the three line ends, and the trimming of file names.
#include "text/text_line.h"

#include <istream>
#include <string>

#include "text/io_failure.h"

namespace talmero {

bool ReadTextLine(std::istream& in, bool& pendingLineFeed, std::string& line,
                  std::string_view sourceName) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  using Traits = std::char_traits<char>;
  if (!in.good() || buffer == nullptr) {
    return false;
  }
  int c = buffer->sbumpc();
  // subtle: the LF of a CR LF pair is skipped only when the next line is
  // wanted, so that a keyboard line ended by CR never waits for more input.
  if (pendingLineFeed && c == '\n') {
    c = buffer->sbumpc();
  }
  pendingLineFeed = false;
  if (Traits::eq_int_type(c, Traits::eof())) {
    in.setstate(std::ios::eofbit);
    return false;
  }
  while (true) {
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(std::ios::eofbit);
      return true;
    }
    if (c == '\n') {
      return true;
    }
    if (c == '\r') {
      pendingLineFeed = true;
      return true;
    }
    if (line.size() == kMaxLineLength) {
      throw IoFailure("Line too long", "read", sourceName,
                      "a line is longer than 1 MiB (1048576 characters)");
    }
    line += static_cast<char>(c);
    c = buffer->sbumpc();
  }
}

std::string TrimBlanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = name.find_last_not_of(" \t");
  return std::string(name.substr(first, last - first + 1));
}

}  // namespace talmero
