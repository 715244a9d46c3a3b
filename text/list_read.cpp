// List-directed and line reads from the keyboard or a file channel. A
// list-directed read starts on a new line; its values are read by
// ReadListValues over the lines of its source.
#include "text/list_read.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "text/channel.h"
#include "text/console.h"

namespace talmero {
namespace {

// A channel read before any open takes its name by the blank-name rule.
InputFile& InputChannel(TextState& text, ChannelNumber channel) {
  ChannelRecord& record = Channel(text, channel);
  if (!record.open) {
    OpenInputChannel(text, channel, std::string());
  }
  return record.input;
}

IoFailure KeyboardEnded() {
  return IoFailure("End of file", "read", kKeyboardName,
                   "the keyboard input ended before the answer was complete");
}

// Reads the targets list-directed from the keyboard's next lines: true when
// they are read; false on a value that cannot be read, with failure (and
// *refusal, when given) as ReadListValues sets them; at the end of the
// keyboard's input it throws.
bool ReadConsoleValues(TextState& text, std::span<const ListTarget> targets, std::string& failure,
                       std::string* refusal = nullptr, std::string* unreadRest = nullptr) {
  auto nextLine = [&text](std::string& line) { return ReadConsoleLine(text, line); };
  switch (ReadListValues(nextLine, targets, failure, {}, refusal, unreadRest)) {
  case ReadStatus::kOk:
    return true;
  case ReadStatus::kEnd:
    throw KeyboardEnded();
  case ReadStatus::kMalformed:
    break;
  }
  return false;
}

// "The words "km" after the answer are not read: give the values alone, in
// the units the question names."
std::string WordsRefusal(const std::vector<std::string>& words) {
  std::string named;
  for (const std::string& word : words) {
    named += (named.empty() ? "\"" : " \"") + word + "\"";
  }
  return std::string(words.size() == 1 ? "The word " : "The words ") + named +
         " after the answer " + (words.size() == 1 ? "is" : "are") +
         " not read: give the values alone, in the units the question names.";
}

}  // namespace

ReadStatus ReadListFromFile(TextState& text, ChannelNumber channel,
                            std::span<const ListTarget> targets) {
  return InputChannel(text, channel).ReadList(targets);
}

ReadStatus ReadListFromFile(TextState& text, ChannelNumber channel,
                            std::initializer_list<ListTarget> targets) {
  return ReadListFromFile(text, channel,
                          std::span<const ListTarget>(targets.begin(), targets.size()));
}

void ReadListFromConsole(TextState& text, std::span<const ListTarget> targets) {
  std::string failure;
  if (!ReadConsoleValues(text, targets, failure)) {
    throw IoFailure("Malformed value", "read", kKeyboardName, failure);
  }
}

void ReadListFromConsole(TextState& text, std::initializer_list<ListTarget> targets) {
  ReadListFromConsole(text, std::span<const ListTarget>(targets.begin(), targets.size()));
}

void AskListFromConsole(TextState& text, const std::function<void()>& ask,
                        std::span<const ListTarget> targets) {
  // What the targets held before the question, for an answer that fails.
  std::vector<std::variant<std::int32_t, double>> before;
  for (const ListTarget& target : targets) {
    std::visit([&before](auto* value) { before.emplace_back(*value); }, target);
  }
  for (;;) {
    ask();
    std::string failure;
    std::string refusal;
    std::string rest;
    if (ReadConsoleValues(text, targets, failure, &refusal, &rest)) {
      const std::vector<std::string> words = WordsAmongValues(rest);
      if (words.empty()) {
        return;
      }
      // "2 km" is no 2 m: the words are named and the question asked again.
      refusal = WordsRefusal(words);
    }
    for (std::size_t k = 0; k < targets.size(); ++k) {
      std::visit(
          [&](auto* value) {
            *value = std::get<std::remove_reference_t<decltype(*value)>>(before[k]);
          },
          targets[k]);
    }
    WriteConsoleList(text, refusal);
  }
}

void AskListFromConsole(TextState& text, const std::function<void()>& ask,
                        std::initializer_list<ListTarget> targets) {
  AskListFromConsole(text, ask, std::span<const ListTarget>(targets.begin(), targets.size()));
}

ReadStatus ReadLineFromFile(TextState& text, ChannelNumber channel, std::size_t width,
                            std::string& field) {
  return InputChannel(text, channel).ReadLine(width, field);
}

std::string ReadLineFromConsole(TextState& text, std::size_t width) {
  std::string line;
  if (!ReadConsoleLine(text, line)) {
    throw KeyboardEnded();
  }
  return FixedField(line, width);
}

ReadStatus ReadWholeLineFromFile(TextState& text, ChannelNumber channel, std::string& line) {
  return InputChannel(text, channel).ReadWholeLine(line);
}

std::string ReadWholeLineFromConsole(TextState& text) {
  std::string line;
  if (!ReadConsoleLine(text, line)) {
    throw KeyboardEnded();
  }
  return line;
}

IoFailure ReadFailure(TextState& text, ChannelNumber channel, ReadStatus status) {
  return Channel(text, channel).input.ReadFailure(status);
}

}  // namespace talmero
