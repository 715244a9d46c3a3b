// List-directed and line reads from the keyboard or a file channel. A
// list-directed read starts on a new line; its values are read by
// ReadListValues over the lines of its source.
#include "text/list_read.h"

#include <string>

#include "text/channel.h"
#include "text/console.h"
#include "text/text_state.h"

namespace talmero {
namespace {

// A channel read before any open takes its name by the blank-name rule.
InputFile& InputChannel(ChannelNumber channel) {
  ChannelRecord& record = Channel(channel);
  if (!record.open) {
    OpenInputChannel(channel, std::string());
  }
  return record.input;
}

IoFailure KeyboardEnded() {
  return IoFailure("End of file", "read", kKeyboardName,
                   "the keyboard input ended before the answer was complete");
}

}  // namespace

ReadStatus ReadListFromFile(ChannelNumber channel, std::span<const ListTarget> targets) {
  return InputChannel(channel).ReadList(targets);
}

ReadStatus ReadListFromFile(ChannelNumber channel, std::initializer_list<ListTarget> targets) {
  return ReadListFromFile(channel, std::span<const ListTarget>(targets.begin(), targets.size()));
}

void ReadListFromConsole(std::span<const ListTarget> targets) {
  auto nextLine = [](std::string& line) { return ReadConsoleLine(line); };
  std::string failure;
  switch (ReadListValues(nextLine, targets, failure)) {
  case ReadStatus::ok:
    return;
  case ReadStatus::end:
    throw KeyboardEnded();
  case ReadStatus::malformed:
    break;
  }
  throw IoFailure("Malformed value", "read", kKeyboardName, failure);
}

void ReadListFromConsole(std::initializer_list<ListTarget> targets) {
  ReadListFromConsole(std::span<const ListTarget>(targets.begin(), targets.size()));
}

ReadStatus ReadLineFromFile(ChannelNumber channel, std::size_t width, std::string& field) {
  return InputChannel(channel).ReadLine(width, field);
}

void ReadLineFromConsole(std::size_t width, std::string& field) {
  std::string line;
  if (!ReadConsoleLine(line)) {
    throw KeyboardEnded();
  }
  field = FixedField(line, width);
}

IoFailure ReadFailure(ChannelNumber channel, ReadStatus status) {
  return Channel(channel).input.ReadFailure(status);
}

}  // namespace talmero
