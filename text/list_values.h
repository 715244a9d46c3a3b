// The targets and outcomes of list-directed reads, and the read itself over
// any source of lines (the keyboard or an input file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talmero {

// One target of a list-directed read. A null value or a slash leaves it unchanged.
using ListTarget = std::variant<std::int32_t*, double*>;

enum class ReadStatus {
  kOk,         // every target handled
  kEnd,        // the end of the input came before all targets were filled
  kMalformed,  // a value could not be read (or a repeat count of zero)
};

// Reads values into the targets from the lines nextLine gives (false at the
// end of the input); the end of a line counts as a blank, and whatever
// follows the last value needed is left unread. On end or malformed, failure
// holds the one-sentence reason; on malformed, *answerRefusal (when given)
// the keyboard's one-line message ("Expected a whole number, not "3.5".").
// noteItem(k), when given, is called as target k is consumed (filled or left
// by a null). *unreadRest (when given) receives what follows the last value
// on its line; empty when a slash ended the read.
[[nodiscard]] ReadStatus ReadListValues(const std::function<bool(std::string&)>& nextLine,
                                        std::span<const ListTarget> targets, std::string& failure,
                                        const std::function<void(std::size_t)>& noteItem = {},
                                        std::string* answerRefusal = nullptr,
                                        std::string* unreadRest = nullptr);

// The words of an unread rest of a line that are no numbers, in the order
// they stand ("km" of "2 km"), up to a slash; numbers and separators are not
// words.
[[nodiscard]] std::vector<std::string> WordsAmongValues(std::string_view rest);

}  // namespace talmero
