// List-directed and line reads, from the keyboard or a file channel. A
// list-directed read starts on a new line and takes values separated by
// blanks or commas, over as many lines as it needs; r*v repeats a value, r*
// and empty comma places are nulls that keep the target, and "/" ends the read.
#include "text/list_read.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text/console.h"
#include "text/stop.h"
#include "text/text_state.h"

namespace talmero {
namespace {

constexpr std::string_view kKeyboardName = "(keyboard)";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

// An integer: an optional sign and decimal digits, within 32 bits.
bool ParseInteger(std::string_view token, std::int32_t &value) {
  std::string_view digits = token;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (!AllDigits(digits)) {
    return false;
  }
  std::string text(token.front() == '+' ? token.substr(1) : token);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A number outside the range of a double: one too small for it (1e-400)
// reads as the nearest double, zero or a subnormal; one too large for it is
// refused, since no dose can be computed from an infinite value.
bool NearestDouble(const std::string &text, double &value) {
  const double nearest = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(nearest)) {
    return false;
  }
  value = nearest;
  return true;
}

// A real: an optional sign, digits with an optional point, and an optional
// exponent, E or D with an optionally signed integer; at least one digit.
bool ParseReal(std::string_view token, double &value) {
  std::string text;
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    if (token[i] == '-') {
      text += '-';
    }
    ++i;
  }
  std::size_t mantissaDigits = 0;
  for (; i < token.size() && IsDigit(token[i]); ++i, ++mantissaDigits) {
    text += token[i];
  }
  if (i < token.size() && token[i] == '.') {
    text += '.';
    for (++i; i < token.size() && IsDigit(token[i]); ++i, ++mantissaDigits) {
      text += token[i];
    }
  }
  if (mantissaDigits == 0) {
    return false;
  }
  if (i < token.size()) {
    const char letter = token[i];
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') {
      return false;
    }
    text += 'e';
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
      text += token[i++];
    }
    if (!AllDigits(token.substr(i))) {
      return false;
    }
    text += token.substr(i);
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) {
    return false;
  }
  if (error == std::errc::result_out_of_range) {
    return NearestDouble(text, value);
  }
  return error == std::errc();
}

std::string Quoted(std::string_view token) {
  std::string text = "\"";
  text += token;
  text += '"';
  return text;
}

// Stores one value into its target; false (with the reason kept) when the
// value does not have the target's form.
bool StoreValue(std::string_view token, const ListTarget &target, std::string &failure) {
  if (std::int32_t *const *integer = std::get_if<std::int32_t *>(&target)) {
    std::int32_t value = 0;
    if (!ParseInteger(token, value)) {
      failure = "the value " + Quoted(token) + " is not an integer";
      return false;
    }
    **integer = value;
    return true;
  }
  double value = 0.0;
  if (!ParseReal(token, value)) {
    failure = "the value " + Quoted(token) + " is not a number";
    return false;
  }
  *std::get<double *>(target) = value;
  return true;
}

// The one-line message for a keyboard answer that cannot be read: what the
// question expected and what was typed.
void NoteAnswerRefusal(const ListTarget &target, std::string_view token) {
  const char *expected =
      std::holds_alternative<std::int32_t *>(target) ? "a whole number" : "a number";
  TextState().answerRefusal = std::string("Expected ") + expected + ", not " + Quoted(token) + ".";
}

// Values over as many lines as the read needs: the end of a line is a blank,
// and whatever follows the last value needed is left unread.
// noteItem(k) is called as target k is consumed (filled or left by a null).
template <typename NextLine, typename NoteItem>
ReadStatus ReadListValues(NextLine nextLine, NoteItem noteItem,
                          std::span<const ListTarget> targets, std::string &failure) {
  std::string line;
  std::size_t pos = 0;
  bool haveLine = false;
  auto skipToValue = [&]() {
    while (true) {
      if (!haveLine) {
        if (!nextLine(line)) {
          return false;
        }
        haveLine = true;
        pos = 0;
      }
      while (pos < line.size() && IsBlank(line[pos])) {
        ++pos;
      }
      if (pos < line.size()) {
        return true;
      }
      haveLine = false;
    }
  };

  std::size_t item = 0;
  bool afterValue = false; // a comma now is the separator after a value
  while (item < targets.size()) {
    if (!skipToValue()) {
      failure = "the file holds fewer values than expected";
      return ReadStatus::end;
    }
    const char c = line[pos];
    if (c == '/') {
      return ReadStatus::ok; // the remaining targets keep their values
    }
    if (c == ',') {
      ++pos;
      if (!afterValue) {
        noteItem(item++); // nothing before this comma: a null value
      }
      afterValue = false;
      continue;
    }
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != ',' && line[pos] != '/') {
      ++pos;
    }
    const std::string_view token = std::string_view(line).substr(start, pos - start);
    afterValue = true;
    const std::size_t star = token.find('*');
    if (star == std::string_view::npos) {
      if (!StoreValue(token, targets[item], failure)) {
        NoteAnswerRefusal(targets[item], token);
        return ReadStatus::malformed;
      }
      noteItem(item++);
      continue;
    }
    // r*v: r copies of v; r*: r null values. Copies beyond the last target are dropped.
    const std::string_view count = token.substr(0, star);
    const std::string_view value = token.substr(star + 1);
    std::int32_t repeat = 0;
    if (!ParseInteger(count, repeat) || count.front() == '+' || count.front() == '-') {
      failure = "the repeat count of " + Quoted(token) + " is not a positive integer";
      NoteAnswerRefusal(targets[item], token);
      return ReadStatus::malformed;
    }
    if (repeat == 0) {
      failure = "the repeat count of " + Quoted(token) + " is zero";
      NoteAnswerRefusal(targets[item], token);
      return ReadStatus::malformed;
    }
    for (std::int32_t r = 0; r < repeat && item < targets.size(); ++r) {
      if (!value.empty() && !StoreValue(value, targets[item], failure)) {
        NoteAnswerRefusal(targets[item], token);
        return ReadStatus::malformed;
      }
      noteItem(item++);
    }
  }
  return ReadStatus::ok;
}

// A channel read before any open takes its name by the blank-name rule.
ChannelRecord &InputChannel(ChannelNumber channel) {
  ChannelRecord &record = Channel(channel);
  if (!record.open) {
    OpenInputChannel(channel, std::string());
  }
  return record;
}

// One line of a file channel, counted for the diagnostics that name a line.
bool ReadFileLine(ChannelRecord &record, std::string &line) {
  if (!ReadTextLine(record.input, record.pendingLineFeed, line, record.name)) {
    return false;
  }
  ++record.linesRead;
  return true;
}

std::string FixedField(const std::string &line, std::size_t width) {
  std::string field = line.substr(0, width);
  field.resize(width, ' ');
  return field;
}

[[noreturn]] void FailOnKeyboard(ReadStatus status) {
  if (status == ReadStatus::end) {
    FailureExit("End of file", "read", kKeyboardName,
                "the keyboard input ended before the answer was complete");
  }
  FailureExit("Malformed value", "read", kKeyboardName, TextState().readFailure);
}

} // namespace

ReadStatus ReadListFromFile(ChannelNumber channel, std::span<const ListTarget> targets) {
  ChannelRecord &record = InputChannel(channel);
  auto nextLine = [&record](std::string &line) { return ReadFileLine(record, line); };
  return ReadListValues(nextLine, [](std::size_t) {}, targets, TextState().readFailure);
}

ReadStatus ReadListFromFile(ChannelNumber channel, std::span<const ListTarget> targets,
                            std::span<std::size_t> valueLines) {
  ChannelRecord &record = InputChannel(channel);
  auto nextLine = [&record](std::string &line) { return ReadFileLine(record, line); };
  auto noteItem = [&record, valueLines](std::size_t item) {
    if (item < valueLines.size()) {
      valueLines[item] = record.linesRead;
    }
  };
  return ReadListValues(nextLine, noteItem, targets, TextState().readFailure);
}

std::size_t LinesReadFrom(ChannelNumber channel) {
  return Channel(channel).linesRead;
}

ReadStatus ReadListFromFile(ChannelNumber channel, std::initializer_list<ListTarget> targets) {
  return ReadListFromFile(channel, std::span<const ListTarget>(targets.begin(), targets.size()));
}

void ReadListFromConsole(std::span<const ListTarget> targets) {
  auto nextLine = [](std::string &line) { return ReadConsoleLine(line); };
  const ReadStatus status =
      ReadListValues(nextLine, [](std::size_t) {}, targets, TextState().readFailure);
  if (status != ReadStatus::ok) {
    FailOnKeyboard(status);
  }
}

void ReadListFromConsole(std::initializer_list<ListTarget> targets) {
  ReadListFromConsole(std::span<const ListTarget>(targets.begin(), targets.size()));
}

void AskListFromConsole(const std::function<void()> &ask, std::span<const ListTarget> targets) {
  // What the targets held before the question, for an answer that fails.
  std::vector<std::variant<std::int32_t, double>> before;
  for (const ListTarget &target : targets) {
    std::visit([&before](auto *value) { before.emplace_back(*value); }, target);
  }
  auto nextLine = [](std::string &line) { return ReadConsoleLine(line); };
  for (;;) {
    ask();
    const ReadStatus status =
        ReadListValues(nextLine, [](std::size_t) {}, targets, TextState().readFailure);
    if (status == ReadStatus::ok) {
      return;
    }
    if (status == ReadStatus::end) {
      FailOnKeyboard(status);
    }
    for (std::size_t k = 0; k < targets.size(); ++k) {
      std::visit([&](auto *value) { *value = std::get<std::remove_reference_t<decltype(*value)>>(before[k]); },
                 targets[k]);
    }
    WriteConsoleList(TextState().answerRefusal);
  }
}

void AskListFromConsole(const std::function<void()> &ask,
                        std::initializer_list<ListTarget> targets) {
  AskListFromConsole(ask, std::span<const ListTarget>(targets.begin(), targets.size()));
}

ReadStatus ReadLineFromFile(ChannelNumber channel, std::size_t width, std::string &field) {
  ChannelRecord &record = InputChannel(channel);
  std::string line;
  if (!ReadFileLine(record, line)) {
    TextState().readFailure = "the file ends before the line that was expected";
    return ReadStatus::end;
  }
  field = FixedField(line, width);
  return ReadStatus::ok;
}

void ReadLineFromConsole(std::size_t width, std::string &field) {
  std::string line;
  if (!ReadConsoleLine(line)) {
    FailOnKeyboard(ReadStatus::end);
  }
  field = FixedField(line, width);
}

const std::string &LastReadFailure() {
  return TextState().readFailure;
}

void FailOnRead(ChannelNumber channel, ReadStatus status) {
  const std::string &name = ChannelFileName(channel);
  const std::string &reason = TextState().readFailure;
  switch (status) {
  case ReadStatus::end:
    FailureExit("End of file", "read", name,
                reason.empty() ? "the file holds fewer values than expected" : reason);
  case ReadStatus::malformed:
    FailureExit("Malformed value", "read", name, reason);
  default:
    InternalFault("a read that succeeded was treated as a failure");
  }
}

} // namespace talmero
