// Console rendering with ASA carriage control: the first character of each
// record chooses what happens to the current line ("1" new page, "0" an empty
// line, "+" overprint, anything else a new line), and the two console flags
// carry prompts and keyboard answers on the same line.
#include "text/console.h"

#include <istream>
#include <ostream>

#include "text/layout.h"
#include "text/text_state.h"

namespace talmero {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void WriteCarriageControl(char c) {
  TextLayerState &state = TextState();
  std::ostream &screen = *state.screen;
  switch (c) {
  case '+':
    screen << '\r';
    break;
  case '1':
    screen << "\r\n\f\b \r";
    break;
  case '0':
    screen << (state.lineOpen ? "\r\n\r\n" : "\r\n");
    break;
  default:
    if (state.lineOpen) {
      screen << kLineEnd;
    }
    break;
  }
}

void RenderConsoleRecord(std::string_view record, bool lastOfNoAdvanceStatement) {
  TextLayerState &state = TextState();
  // An empty record counts as a single blank.
  const std::string_view shown = record.empty() ? std::string_view(" ") : record;
  if (state.continued) {
    *state.screen << shown;
    state.continued = false;
  } else {
    WriteCarriageControl(shown.front());
    *state.screen << shown.substr(1);
  }
  state.lineOpen = true;
  if (lastOfNoAdvanceStatement) {
    state.continued = true;
  }
}

} // namespace

void BindConsole(std::istream &keyboard, std::ostream &screen, std::ostream &errors) {
  CloseAllChannels();
  TextLayerState &state = TextState();
  state.keyboard = &keyboard;
  state.screen = &screen;
  state.errors = &errors;
  state.lineOpen = false;
  state.continued = false;
  state.keyboardPendingLineFeed = false;
  state.commandLineNames.clear();
  state.nextCommandLineName = 0;
  state.readFailure.clear();
  for (ChannelRecord &channel : state.channels) {
    channel.name.clear();
    channel.pendingLineFeed = false;
  }
}

void SetCommandLineNames(std::span<const std::string> names) {
  TextLayerState &state = TextState();
  state.commandLineNames.assign(names.begin(), names.end());
  state.nextCommandLineName = 0;
}

void WriteConsoleRecords(const FormattedRecords &formatted) {
  const std::size_t count = formatted.records.size();
  for (std::size_t i = 0; i < count; ++i) {
    RenderConsoleRecord(formatted.records[i], formatted.noAdvance && i + 1 == count);
  }
}

void WriteConsole(const Layout &layout, std::span<const Item> items) {
  WriteConsoleRecords(FormatRecords(layout, items));
}

void WriteConsole(const Layout &layout, std::initializer_list<Item> items) {
  WriteConsole(layout, std::span<const Item>(items.begin(), items.size()));
}

void WriteConsoleList(std::string_view text) {
  std::string record = " ";
  record += text;
  RenderConsoleRecord(record, false);
}

void WriteConsoleList() {
  RenderConsoleRecord(" ", false);
}

void Prompt(std::string_view text) {
  static const Layout kPrompt = ParseLayout("(1X, A, $)");
  WriteConsole(kPrompt, {Item(text)});
}

void PromptAfterEmptyLine(std::string_view text) {
  static const Layout kPrompt = ParseLayout("(/, 1X, A, $)");
  WriteConsole(kPrompt, {Item(text)});
}

bool ReadConsoleLine(std::string &line) {
  TextLayerState &state = TextState();
  if (state.lineOpen && !state.continued) {
    *state.screen << kLineEnd; // the answer starts on a new line
    state.lineOpen = false;
  }
  state.continued = false;
  state.screen->flush();
  if (!ReadTextLine(*state.keyboard, state.keyboardPendingLineFeed, line, "(keyboard)")) {
    return false;
  }
  state.lineOpen = false;
  return true;
}

void EndConsoleLine() {
  TextLayerState &state = TextState();
  if (state.lineOpen) {
    *state.screen << kLineEnd;
    state.lineOpen = false;
  }
  state.continued = false;
}

std::ostream &ErrorStream() {
  return *TextState().errors;
}

} // namespace talmero
