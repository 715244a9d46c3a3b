// The list-directed read itself: values separated by blanks or commas, over
// as many lines as the read needs; r*v repeats a value, r* and empty comma
// places are nulls that keep the target, and "/" ends the read.
#include "text/list_values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace talmero {
namespace {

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
bool ParseInteger(std::string_view token, std::int32_t& value) {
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
bool NearestDouble(const std::string& text, double& value) {
  const double nearest = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(nearest)) {
    return false;
  }
  value = nearest;
  return true;
}

// A real: an optional sign, digits with an optional point, and an optional
// exponent, E or D with an optionally signed integer; at least one digit.
bool ParseReal(std::string_view token, double& value) {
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
bool StoreValue(std::string_view token, const ListTarget& target, std::string& failure) {
  if (std::int32_t* const* integer = std::get_if<std::int32_t*>(&target)) {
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
  *std::get<double*>(target) = value;
  return true;
}

// Values over as many lines as the read needs: the end of a line is a blank,
// and whatever follows the last value needed is left unread.

// The one-line message for a keyboard answer that cannot be read: what the
// question expected and what was typed.
std::string AnswerRefusal(const ListTarget& target, std::string_view token) {
  const char* expected =
      std::holds_alternative<std::int32_t*>(target) ? "a whole number" : "a number";
  return std::string("Expected ") + expected + ", not " + Quoted(token) + ".";
}

}  // namespace

ReadStatus ReadListValues(const std::function<bool(std::string&)>& nextLine,
                          std::span<const ListTarget> targets, std::string& failure,
                          const std::function<void(std::size_t)>& noteItem,
                          std::string* answerRefusal, std::string* unreadRest) {
  auto consumed = [&noteItem](std::size_t item) {
    if (noteItem) {
      noteItem(item);
    }
  };
  auto refused = [&](std::size_t item, std::string_view token) {
    if (answerRefusal != nullptr) {
      *answerRefusal = AnswerRefusal(targets[item], token);
    }
    return ReadStatus::kMalformed;
  };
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
  bool afterValue = false;  // a comma now is the separator after a value
  while (item < targets.size()) {
    if (!skipToValue()) {
      failure = "the file holds fewer values than expected";
      return ReadStatus::kEnd;
    }
    const char c = line[pos];
    if (c == '/') {
      if (unreadRest != nullptr) {
        unreadRest->clear();
      }
      return ReadStatus::kOk;  // the remaining targets keep their values
    }
    if (c == ',') {
      ++pos;
      if (!afterValue) {
        consumed(item++);  // nothing before this comma: a null value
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
        return refused(item, token);
      }
      consumed(item++);
      continue;
    }
    // r*v: r copies of v; r*: r null values. Copies beyond the last target are dropped.
    const std::string_view count = token.substr(0, star);
    const std::string_view value = token.substr(star + 1);
    std::int32_t repeat = 0;
    if (!ParseInteger(count, repeat) || count.front() == '+' || count.front() == '-') {
      failure = "the repeat count of " + Quoted(token) + " is not a positive integer";
      return refused(item, token);
    }
    if (repeat == 0) {
      failure = "the repeat count of " + Quoted(token) + " is zero";
      return refused(item, token);
    }
    for (std::int32_t r = 0; r < repeat && item < targets.size(); ++r) {
      if (!value.empty() && !StoreValue(value, targets[item], failure)) {
        return refused(item, token);
      }
      consumed(item++);
    }
  }
  if (unreadRest != nullptr) {
    *unreadRest = haveLine ? line.substr(pos) : std::string();
  }
  return ReadStatus::kOk;
}

std::vector<std::string> WordsAmongValues(std::string_view rest) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    const char c = rest[pos];
    if (c == '/') {
      break;
    }
    if (IsBlank(c) || c == ',') {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < rest.size() && !IsBlank(rest[pos]) && rest[pos] != ',' && rest[pos] != '/') {
      ++pos;
    }
    const std::string_view token = rest.substr(start, pos - start);
    double number = 0;
    if (!ParseReal(token, number)) {
      words.emplace_back(token);
    }
  }
  return words;
}

}  // namespace talmero
