// The console: keyboard lines in, records out with ASA carriage control.
// The run's TextState keeps the two console flags (line open, continued) so
// that prompts, answers and report copies land on the right lines.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "text/format.h"
#include "text/layout.h"
#include "text/text_state.h"

namespace talmero {

// Whether report blocks and the stop line also show on the console.
void SetConsoleReportCopy(TextState& text, ConsoleReportCopy copy);

// Formatted write of a layout to the console.
void WriteConsole(TextState& text, const Layout& layout, std::span<const Item> items);
void WriteConsole(TextState& text, const Layout& layout, std::initializer_list<Item> items = {});

// Renders already formatted records on the console (used for report copies).
void WriteConsoleRecords(TextState& text, const FormattedRecords& formatted);

// List-directed write of one text item (a record " " + text), or of no item
// (a record of one blank, shown as an empty line).
void WriteConsoleList(TextState& text, std::string_view record);
void WriteConsoleList(TextState& text);

// Prompt layouts: (1X, A, $) and (/, 1X, A, $).
void Prompt(TextState& text, std::string_view prompt);
void PromptAfterEmptyLine(TextState& text, std::string_view prompt);

// A console read of one keyboard line: ends the open console line unless the
// last statement was a prompt ("\" or "$"), flushes the screen, and takes the
// next line without its line end (CR LF, LF or CR). Afterwards no line is
// open. Returns false at the end of the keyboard input.
[[nodiscard]] bool ReadConsoleLine(TextState& text, std::string& line);

// Ends the open console line, if one is open (at the end of the run).
void EndConsoleLine(TextState& text);

}  // namespace talmero
