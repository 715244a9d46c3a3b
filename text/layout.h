// Record layouts written in edit-descriptor notation, such as
// "(F12.0, F12.2, 2X, 3(1P, E13.4))", parsed once into a tree of plain
// descriptor records. Every prompt, message and report block of the program is
// one of these layouts; text/format.h turns a layout and its items into records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talmero {

// One node of a layout: a data descriptor (I, F, E, G, A), a control
// descriptor (X, /, \ or $, the 1P scale factor), a quoted literal, or a
// parenthesised group whose nodes are in `group`.
struct EditDescriptor {
  char letter = 0;          // 'I' 'F' 'E' 'G' 'A' 'X' '/' '\\' 'P' (scale), '\'' literal, '(' group
  std::int32_t repeat = 1;  // n in n(...), nX, n"..." or 3F12.1
  std::int32_t w = 0;       // field width; 0 for a bare A
  std::int32_t d = 0;       // digits after the point
  std::int32_t scale = 0;   // k of kP
  std::string literal;      // text of a quoted literal
  std::vector<EditDescriptor> group;  // nodes of a parenthesised group
};

// A whole layout: the nodes inside its outermost parentheses.
struct Layout {
  std::vector<EditDescriptor> nodes;
  bool noAdvance = false;  // ended by "\" or "$": the last record gets no line end
};

// Parses the notation; a malformed layout is a programming error and throws
// InternalFault (the program's layouts are constants).
Layout ParseLayout(std::string_view notation);

}  // namespace talmero
