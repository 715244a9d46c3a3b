// Console rendering with ASA carriage control: the first character of each
// record chooses what happens to the current line ("1" new page, "0" an empty
// line, "+" overprint, anything else a new line), and the two console flags
// carry prompts and keyboard answers on the same line.
#include "text/console.h"

#include <istream>
#include <ostream>

#include "text/interrupt.h"
#include "text/io_failure.h"
#include "text/layout.h"
#include "text/line_end.h"
#include "text/text_line.h"

namespace talmero {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void WriteCarriageControl(TextState& text, char c) {
  std::ostream& screen = *text.screen;
  switch (c) {
  case '+':
    screen << '\r';
    break;
  case '1':
    screen << "\r\n\f\b \r";
    break;
  case '0':
    screen << (text.lineOpen ? "\r\n\r\n" : "\r\n");
    break;
  default:
    if (text.lineOpen) {
      screen << kLineEnd;
    }
    break;
  }
}

void RenderConsoleRecord(TextState& text, std::string_view record, LineEnd lineEnd) {
  // An empty record counts as a single blank.
  const std::string_view shown = record.empty() ? std::string_view(" ") : record;
  if (text.continued) {
    *text.screen << shown;
    text.continued = false;
  } else {
    WriteCarriageControl(text, shown.front());
    *text.screen << shown.substr(1);
  }
  text.lineOpen = true;
  if (lineEnd == LineEnd::kNoAdvance) {
    text.continued = true;
  }
}

}  // namespace

void SetConsoleReportCopy(TextState& text, ConsoleReportCopy copy) {
  text.consoleReportCopy = copy;
}

void WriteConsoleRecords(TextState& text, const FormattedRecords& formatted) {
  const std::size_t count = formatted.records.size();
  for (std::size_t i = 0; i < count; ++i) {
    RenderConsoleRecord(text, formatted.records[i], LineEndOfRecord(formatted.noAdvance, i, count));
  }
}

void WriteConsole(TextState& text, const Layout& layout, std::span<const Item> items) {
  WriteConsoleRecords(text, FormatRecords(layout, items));
}

void WriteConsole(TextState& text, const Layout& layout, std::initializer_list<Item> items) {
  WriteConsole(text, layout, std::span<const Item>(items.begin(), items.size()));
}

void WriteConsoleList(TextState& text, std::string_view record) {
  std::string shown = " ";
  shown += record;
  RenderConsoleRecord(text, shown, LineEnd::kAdvance);
}

void WriteConsoleList(TextState& text) {
  RenderConsoleRecord(text, " ", LineEnd::kAdvance);
}

void Prompt(TextState& text, std::string_view prompt) {
  static const Layout kPrompt = ParseLayout("(1X, A, $)");
  WriteConsole(text, kPrompt, {Item(prompt)});
}

void PromptAfterEmptyLine(TextState& text, std::string_view prompt) {
  static const Layout kPrompt = ParseLayout("(/, 1X, A, $)");
  WriteConsole(text, kPrompt, {Item(prompt)});
}

bool ReadConsoleLine(TextState& text, std::string& line) {
  if (text.lineOpen && !text.continued) {
    *text.screen << kLineEnd;  // the answer starts on a new line
    text.lineOpen = false;
  }
  text.continued = false;
  text.screen->flush();
  ThrowIfInterrupted();
  if (!ReadTextLine(*text.keyboard, text.keyboardPendingLineFeed, line, kKeyboardName)) {
    // A read broken off by a signal is no end of the input.
    ThrowIfInterrupted();
    return false;
  }
  text.lineOpen = false;
  return true;
}

void EndConsoleLine(TextState& text) {
  if (text.lineOpen) {
    *text.screen << kLineEnd;
    text.lineOpen = false;
  }
  text.continued = false;
}

}  // namespace talmero
