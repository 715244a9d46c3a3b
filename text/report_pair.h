// A report block goes to both destinations of the report pair: formatted
// once for the report file (every character, CR LF line ends) and then once
// for the console (first character as carriage control), same layout, same items.
#pragma once

#include <initializer_list>
#include <span>

#include "text/format.h"
#include "text/layout.h"
#include "text/text_state.h"

namespace talmero {

void WriteReport(TextState& text, const Layout& layout, std::span<const Item> items);
void WriteReport(TextState& text, const Layout& layout, std::initializer_list<Item> items = {});

}  // namespace talmero
