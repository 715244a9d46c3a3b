// Console rendering: ASA carriage control and the two console flags, prompts
// that keep the answer on their line, the empty line before (/, 1X, A, $),
// no-advance continuation, and a report block written to file and console.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/text_fixture.h"
#include "text/channel.h"
#include "text/console.h"
#include "text/layout.h"
#include "text/list_read.h"
#include "text/report_pair.h"

namespace talmero {
namespace {

using testing::ConsoleTest;

// The tests send records, prompts and reads through one text state and compare the whole screen
// byte for byte. A record opens its line instead of ending it: the first character of a formatted
// record chooses the break written before it and is not shown, while list output shows its text
// whole. Whether a break is needed depends on the line left open by earlier calls, so the order of
// calls is part of each case. WriteText passes one string through an (A) layout, which puts its
// first character in the control position.
void WriteText(TextState& text, std::string_view record) {
  static const Layout kText = ParseLayout("(A)");
  WriteConsole(text, kText, {Item(record)});
}

TEST_F(ConsoleTest, CarriageControlCharacters) {
  WriteConsoleList(text(), "first");
  WriteText(text(), "1Title on a new page");
  WriteText(text(), "0After an empty line");
  WriteConsole(text(), ParseLayout("(1X)"));
  WriteText(text(), "+Overprinted");
  WriteText(text(), " Next");
  // The blank gives one line end, 0 gives two, + only a carriage return, and 1 a line end and form
  // feed followed by "\b \r". The (1X) record adds a bare line end, and the overprint then lands
  // on that empty line.
  EXPECT_EQ(Screen(), "first"
                      "\r\n\f\b \rTitle on a new page"
                      "\r\n\r\nAfter an empty line"
                      "\r\n"
                      "\rOverprinted"
                      "\r\nNext");
}

TEST_F(ConsoleTest, FirstRecordsOfTheRunOpenNoLine) {
  WriteText(text(), "0Zero");
  EXPECT_EQ(Screen(), "\r\nZero");
  // Binding again starts a fresh screen, since the next comparison no longer holds "Zero".
  Bind("");
  WriteConsole(text(), ParseLayout("(/, \" a\", /, /, \" b\")"));
  // The layout makes four records: empty, " a", empty, " b". The first shows nothing because no
  // line is open yet; the other three bring one line end each.
  EXPECT_EQ(Screen(), "\r\na\r\n\r\nb");
}

TEST_F(ConsoleTest, PromptKeepsTheAnswerOnItsLine) {
  // The read of one value takes 2 and drops the 7, since the next read starts at 1.5.
  Bind("2 7\n1.5\n");
  std::int32_t mode = 0;
  Prompt(text(), "Enter type of data entry (=1 keyboard; =2 file) ==> ");
  ReadListFromConsole(text(), {&mode});
  EXPECT_EQ(mode, 2);
  // After the answer no line is open: the empty record shows nothing, and
  // the prompt's own line end leaves exactly one empty line.
  double density = 0.0;
  PromptAfterEmptyLine(text(), "Enter Xd ==> ");
  ReadListFromConsole(text(), {&density});
  EXPECT_EQ(density, 1.5);
  WriteConsoleList(text());
  Prompt(text(), "Enter order ==> ");
  EXPECT_EQ(Screen(), "Enter type of data entry (=1 keyboard; =2 file) ==> "
                      "\r\nEnter Xd ==> "
                      "\r\nEnter order ==> ");
}

TEST_F(ConsoleTest, ReadAfterARecordStartsANewLine) {
  Bind("My title\r\n");
  WriteConsole(text(), ParseLayout("(1X)"));
  WriteConsoleList(text(), " Enter one-line title for present case:");
  const std::string title = ReadLineFromConsole(text(), 10);
  // The eight characters of the title are padded with blanks to the length of 10.
  EXPECT_EQ(title, "My title  ");
  WriteConsoleList(text(), "**** Error in data file: Program stopped");
  // The read itself ends the open line before it waits, and the typed Enter ends the answer's
  // line, so the error message needs no break of its own.
  EXPECT_EQ(Screen(), "\r\n Enter one-line title for present case:\r\n"
                      "**** Error in data file: Program stopped");
}

TEST_F(ConsoleTest, NoAdvanceContinuesTheLineOnce) {
  WriteConsole(text(),
               ParseLayout(R"((/, " Enter number of source energy groups (<100) ==> ", \))"));
  // The X is shown because a continued line has no control position. The record after it is an
  // ordinary one again, and its blank turns into a line end.
  WriteText(text(), "Xcontinued");
  WriteText(text(), " next");
  EXPECT_EQ(Screen(), "\r\nEnter number of source energy groups (<100) ==> Xcontinued\r\nnext");
}

TEST_F(ConsoleTest, GroupPromptsWithTheGroupNumber) {
  Bind("0.5 0.4\n1.25\n0.6\n");
  const Layout group =
      ParseLayout(R"((" Enter Emid (.02-100MeV) and Frequency for Group ", I2, " ==> ", \))");
  double emid[2] = {};
  double frequency[2] = {};
  WriteConsole(text(), ParseLayout("(1X)"));
  for (std::int32_t i = 1; i <= 2; ++i) {
    WriteConsole(text(), group, {i});
    // In the second round the line "1.25" holds only one of the two values, so the read goes on to
    // the next line for 0.6.
    ReadListFromConsole(text(), {&emid[i - 1], &frequency[i - 1]});
  }
  EXPECT_EQ(emid[1], 1.25);
  EXPECT_EQ(frequency[1], 0.6);
  EXPECT_EQ(Screen(), "\r\nEnter Emid (.02-100MeV) and Frequency for Group  1 ==> "
                      "Enter Emid (.02-100MeV) and Frequency for Group  2 ==> ");
}

TEST_F(ConsoleTest, KeyboardLinesLoseTheirLineEnds) {
  // A lone "\r" ends a line just as "\r\n" does, and the last line counts even without an end.
  Bind("abc\r\n\r\ndef\rghi");
  std::string line;
  const char* kExpected[] = {"abc", "", "def", "ghi"};
  for (const char* expected : kExpected) {
    ASSERT_TRUE(ReadConsoleLine(text(), line));
    EXPECT_EQ(line, expected);
  }
  EXPECT_FALSE(ReadConsoleLine(text(), line));
}

TEST_F(ConsoleTest, ReportBlockGoesToFileThenConsole) {
  testing::ScratchFolder folder;
  const std::string report = folder.File("REPORT.OUT");
  OpenReportChannel(text(), report);
  WriteReport(text(), ParseLayout(R"((A, /, " Rows:", I3, /))"), {"1Title", 12});
  WriteReport(text(), ParseLayout("(1X, 5(\"-\"))"));
  WriteReport(text(), ParseLayout("(1X, A, $)"), {"open"});
  CloseAllChannels(text());
  // The file keeps the control characters as text, "1Title" included, and ends each record with
  // "\r\n" except the last, which $ leaves open.
  EXPECT_EQ(testing::ReadBytes(report), "1Title\r\n Rows: 12\r\n\r\n -----\r\n open");
  // The same records on the console lose their first character, and the 1 becomes the page break.
  EXPECT_EQ(Screen(), "\r\n\f\b \rTitle\r\nRows: 12\r\n\r\n-----\r\nopen");
}

}  // namespace
}  // namespace talmero
