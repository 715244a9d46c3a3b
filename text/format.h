// Formatted output: a layout and its items become a sequence of records, with
// the numeric editing of F, E (with 1P), G and I fields, A and Aw texts, nX,
// literals, record breaks, repeat groups and format reversion.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/layout.h"

namespace talmero {

// One output item: a 32-bit integer, a double or a fixed-length text.
using Item = std::variant<std::int32_t, double, std::string_view>;

struct FormattedRecords {
  std::vector<std::string> records;  // characters of each record, carriage-control column included
  bool noAdvance = false;            // the last record is written without a line end
};

FormattedRecords FormatRecords(const Layout& layout, std::span<const Item> items);

// Single-field editing, exposed for tests and for the layer itself.
std::string EditInteger(std::int32_t value, std::int32_t w);
std::string EditFixed(double value, std::int32_t w, std::int32_t d);
std::string EditExponent(double value, std::int32_t w, std::int32_t d, std::int32_t scale);
std::string EditGeneral(double value, std::int32_t w, std::int32_t d);
std::string EditText(std::string_view text, std::int32_t w);  // w = 0: the whole text

}  // namespace talmero
