// The console: keyboard lines in, records out with ASA carriage control.
// The layer keeps the two console flags of the run (line open, continued) so
// that prompts, answers and report copies land on the right lines.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "text/format.h"

namespace talmero {

// Where the console, the keyboard and the error stream really are. The program
// binds them to std::cin, std::cout and std::cerr; tests bind string streams.
// Resets both console flags and the record of used command-line arguments.
void BindConsole(std::istream &keyboard, std::ostream &screen, std::ostream &errors);

// The program's command-line arguments (without the program name): the file
// names that a blank file-name answer takes, in order, each used once.
void SetCommandLineNames(std::span<const std::string> names);

// A quiet console shows no report block and no stop line: the report goes to
// the report file only, while prompts and messages still show.
void SetQuietConsole(bool quiet);

// Formatted write of a layout to the console.
void WriteConsole(const Layout &layout, std::span<const Item> items);
void WriteConsole(const Layout &layout, std::initializer_list<Item> items = {});

// Renders already formatted records on the console (used for report copies).
void WriteConsoleRecords(const FormattedRecords &formatted);

// List-directed write of one text item (a record " " + text), or of no item
// (a record of one blank, shown as an empty line).
void WriteConsoleList(std::string_view text);
void WriteConsoleList();

// Prompt layouts: (1X, A, $) and (/, 1X, A, $).
void Prompt(std::string_view text);
void PromptAfterEmptyLine(std::string_view text);

// A console read of one keyboard line: ends the open console line unless the
// last statement was a prompt ("\" or "$"), flushes the screen, and takes the
// next line without its line end (CR LF, LF or CR). Afterwards no line is
// open. Returns false at the end of the keyboard input.
[[nodiscard]] bool ReadConsoleLine(std::string &line);

// Ends the open console line, if one is open (orderly stop, failure exit).
void EndConsoleLine();

std::ostream &ErrorStream();

} // namespace talmero
