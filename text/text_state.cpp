// The text layer's single state record and the line input shared by the
// keyboard and the file channels.
#include "text/text_state.h"

#include <iostream>
#include <istream>
#include <string>

#include "text/stop.h"

namespace talmero {

TextLayerState &TextState() {
  static TextLayerState state = [] {
    TextLayerState initial;
    initial.keyboard = &std::cin;
    initial.screen = &std::cout;
    initial.errors = &std::cerr;
    initial.channels[0].number = kReportChannel;
    initial.channels[1].number = kDataChannel;
    initial.channels[2].number = kLowGamChannel;
    initial.channels[3].number = kHighGamChannel;
    return initial;
  }();
  return state;
}

ChannelRecord &Channel(ChannelNumber channel) {
  for (ChannelRecord &record : TextState().channels) {
    if (record.number == channel) {
      return record;
    }
  }
  InternalFault("a channel number outside 12, 18, 21 and 23 was used");
}

bool ReadTextLine(std::istream &in, bool &pendingLineFeed, std::string &line,
                  std::string_view sourceName) {
  line.clear();
  std::streambuf *buffer = in.rdbuf();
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
      FailureExit("Line too long", "read", sourceName,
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

} // namespace talmero
