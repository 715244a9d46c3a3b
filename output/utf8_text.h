// Text from the user (case titles) is read as bytes; the writers of UTF-8
// outputs (the plot, the HTML report) replace every byte that does not belong
// to a well-formed UTF-8 sequence by U+FFFD, as the JSON writer does.
#pragma once

#include <string>
#include <string_view>

namespace talmero {

[[nodiscard]] std::string ValidUtf8(std::string_view text);

}  // namespace talmero
