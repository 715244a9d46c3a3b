// Parser of the edit-descriptor notation in which every record layout of the
// program is written. The layouts are constants of the program, so a layout
// that does not parse is an internal fault, not an input problem.
#include "text/layout.h"

#include <cctype>
#include <string>

#include "text/internal_fault.h"

namespace talmero {
namespace {

struct LayoutCursor {
  std::string_view text;
  std::size_t pos = 0;
};

[[noreturn]] void FailLayout(const LayoutCursor& cursor, std::string_view why) {
  std::string what = "layout ";
  what += cursor.text;
  what += " ";
  what += why;
  what += " at column ";
  what += std::to_string(cursor.pos + 1);
  throw InternalFault(what);
}

void SkipBlanks(LayoutCursor& cursor) {
  while (cursor.pos < cursor.text.size() &&
         (cursor.text[cursor.pos] == ' ' || cursor.text[cursor.pos] == '\t')) {
    ++cursor.pos;
  }
}

bool AtEnd(LayoutCursor& cursor) {
  SkipBlanks(cursor);
  return cursor.pos >= cursor.text.size();
}

char Peek(LayoutCursor& cursor) {
  SkipBlanks(cursor);
  if (cursor.pos >= cursor.text.size()) {
    return 0;
  }
  return static_cast<char>(std::toupper(static_cast<unsigned char>(cursor.text[cursor.pos])));
}

bool PeekDigit(LayoutCursor& cursor) {
  SkipBlanks(cursor);
  return cursor.pos < cursor.text.size() &&
         std::isdigit(static_cast<unsigned char>(cursor.text[cursor.pos])) != 0;
}

// An unsigned count or width; -1 when no digit stands at the cursor.
std::int32_t ReadNumber(LayoutCursor& cursor) {
  if (!PeekDigit(cursor)) {
    return -1;
  }
  std::int32_t n = 0;
  while (cursor.pos < cursor.text.size() &&
         std::isdigit(static_cast<unsigned char>(cursor.text[cursor.pos])) != 0) {
    n = n * 10 + (cursor.text[cursor.pos] - '0');
    if (n > 100000) {
      FailLayout(cursor, "has a number that is too large");
    }
    ++cursor.pos;
  }
  return n;
}

std::int32_t RequireNumber(LayoutCursor& cursor, std::string_view what) {
  std::int32_t n = ReadNumber(cursor);
  if (n < 0) {
    std::string why = "lacks ";
    why += what;
    FailLayout(cursor, why);
  }
  return n;
}

// A literal in double or single quotes; a doubled quote inside stands for one.
std::string ReadLiteral(LayoutCursor& cursor) {
  const char quote = cursor.text[cursor.pos++];
  std::string literal;
  while (true) {
    if (cursor.pos >= cursor.text.size()) {
      FailLayout(cursor, "has an unterminated literal");
    }
    char c = cursor.text[cursor.pos++];
    if (c == quote) {
      if (cursor.pos < cursor.text.size() && cursor.text[cursor.pos] == quote) {
        literal += quote;
        ++cursor.pos;
        continue;
      }
      return literal;
    }
    literal += c;
  }
}

// Where a list of nodes ends: at its closing parenthesis, or at the end of the
// notation (a layout written without its outer parentheses).
enum class ListEnd { kClosingParenthesis, kEndOfNotation };

std::vector<EditDescriptor> ParseList(LayoutCursor& cursor, ListEnd listEnd);

// One node: [n] ( list ), [n] "literal", nX, [n]/, \, $, kP, [n]Iw, [n]Fw.d,
// [n]Ew.d, [n]Gw.d, [n]A[w].
EditDescriptor ParseNode(LayoutCursor& cursor) {
  EditDescriptor node;
  const std::int32_t count = ReadNumber(cursor);
  const char c = Peek(cursor);
  if (count == 0) {
    FailLayout(cursor, "has a repeat count of zero");
  }
  if (count > 0) {
    node.repeat = count;
  }
  switch (c) {
  case '(':
    ++cursor.pos;
    node.letter = '(';
    node.group = ParseList(cursor, ListEnd::kClosingParenthesis);
    return node;
  case '"':
  case '\'':
    node.letter = '\'';
    node.literal = ReadLiteral(cursor);
    return node;
  case 'X':
    ++cursor.pos;
    node.letter = 'X';
    return node;
  case '/':
    ++cursor.pos;
    node.letter = '/';
    return node;
  case '\\':
  case '$':
    if (count > 0) {
      FailLayout(cursor, "repeats a no-advance descriptor");
    }
    ++cursor.pos;
    node.letter = '\\';
    return node;
  case 'P':
    if (count < 0) {
      FailLayout(cursor, "has a scale factor without its value");
    }
    ++cursor.pos;
    node.letter = 'P';
    node.repeat = 1;
    node.scale = count;
    return node;
  case 'I':
    ++cursor.pos;
    node.letter = 'I';
    node.w = RequireNumber(cursor, "the width of an I field");
    return node;
  case 'F':
  case 'E':
  case 'G':
    ++cursor.pos;
    node.letter = c;
    node.w = RequireNumber(cursor, "the width of a numeric field");
    if (Peek(cursor) != '.') {
      FailLayout(cursor, "lacks the digits of a numeric field");
    }
    ++cursor.pos;
    node.d = RequireNumber(cursor, "the digits of a numeric field");
    return node;
  case 'A':
    ++cursor.pos;
    node.letter = 'A';
    node.w = ReadNumber(cursor);
    if (node.w == 0) {
      FailLayout(cursor, "has an A field of width zero");
    }
    if (node.w < 0) {
      node.w = 0;
    }
    return node;
  default:
    FailLayout(cursor, "has an unknown descriptor");
  }
}

// Nodes up to the closing parenthesis (consumed), or up to the end of the
// notation for a layout written without its outer parentheses. Commas separate
// the nodes; as in the usual notation they may be left out around "/", "\",
// "$" and after a scale factor.
std::vector<EditDescriptor> ParseList(LayoutCursor& cursor, ListEnd listEnd) {
  std::vector<EditDescriptor> nodes;
  bool commaAllowed = false;   // a node precedes: a comma may follow it
  bool commaRequired = false;  // ... and must, before another node
  while (true) {
    if (AtEnd(cursor)) {
      if (listEnd == ListEnd::kEndOfNotation) {
        return nodes;
      }
      FailLayout(cursor, "lacks a closing parenthesis");
    }
    const char c = Peek(cursor);
    if (c == ')') {
      if (listEnd == ListEnd::kEndOfNotation) {
        FailLayout(cursor, "has an unmatched closing parenthesis");
      }
      ++cursor.pos;
      return nodes;
    }
    if (c == ',') {
      if (!commaAllowed) {
        FailLayout(cursor, "has an empty item");
      }
      ++cursor.pos;
      commaAllowed = false;
      commaRequired = false;
      continue;
    }
    const bool selfSeparating = c == '/' || c == '\\' || c == '$';
    if (commaRequired && !selfSeparating) {
      FailLayout(cursor, "lacks a comma");
    }
    nodes.push_back(ParseNode(cursor));
    const char last = nodes.back().letter;
    commaAllowed = true;
    commaRequired = !(last == '/' || last == '\\' || last == 'P');
  }
}

}  // namespace

Layout ParseLayout(std::string_view notation) {
  LayoutCursor cursor{notation, 0};
  Layout layout;
  if (Peek(cursor) == '(') {
    ++cursor.pos;
    layout.nodes = ParseList(cursor, ListEnd::kClosingParenthesis);
    if (!AtEnd(cursor)) {
      FailLayout(cursor, "has text after its closing parenthesis");
    }
  } else {
    layout.nodes = ParseList(cursor, ListEnd::kEndOfNotation);
  }
  // A final "\" or "$" marks the statement as no-advance; elsewhere it has no effect.
  if (!layout.nodes.empty() && layout.nodes.back().letter == '\\') {
    layout.nodes.pop_back();
    layout.noAdvance = true;
  }
  return layout;
}

}  // namespace talmero
