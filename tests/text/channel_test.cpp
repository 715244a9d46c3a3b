// File channels: the blank-name rule (command-line names, then the UNIT
// prompt), names that lead to the same file, and a report file that keeps its
// old contents until this run writes its first record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/text/text_fixture.h"
#include "text/channel.h"
#include "text/console.h"
#include "text/io_failure.h"
#include "text/list_read.h"
#include "text/run_end.h"

namespace talmero {
namespace {

using testing::ConsoleTest;

// The tests resolve names and open, write and close channels through the fixture's text state,
// with typed lines supplied by Bind and console output compared through Screen. Those that touch
// the disk work in a scratch folder and compare raw bytes, so line ends count. The open failures
// build a text state of their own, because their diagnostics go to an error stream that the test
// must read back. kAsk is the notice expected before every UNIT prompt.
const std::string kAsk = "File name missing or blank - please enter file name\r\n";

TEST_F(ConsoleTest, NamesLoseTheirSurroundingBlanks) {
  EXPECT_EQ(ResolveFileName(text(), ChannelNumber::kReport, "  REPORT.OUT  "), "REPORT.OUT");
  const std::string longName(40, 'n');
  EXPECT_EQ(ResolveFileName(text(), ChannelNumber::kReport, longName), longName);  // never cut
  EXPECT_EQ(Screen(), "");
}

TEST_F(ConsoleTest, BlankNamesTakeCommandLineNamesThenAsk) {
  // The first two typed lines are blank and are refused, so the one question below is put three
  // times.
  Bind("\n   \n  typed.out \n");
  const std::vector<std::string> names = {"first.dat", "  ", "second.out"};
  SetCommandLineNames(text(), names);
  EXPECT_EQ(ResolveFileName(text(), ChannelNumber::kData, " "), "first.dat");
  // The blank second entry of the list is passed over without a prompt, and the next usable name
  // is taken.
  EXPECT_EQ(ResolveFileName(text(), ChannelNumber::kReport, ""), "second.out");
  EXPECT_EQ(Screen(), "");
  WriteConsoleList(text(), "open line");
  EXPECT_EQ(ResolveFileName(text(), ChannelNumber::kReport, ""), "typed.out");
  // Only the first notice needs a line break, to leave the open line; after that, the Enter of
  // each typed answer has already ended the prompt's line.
  EXPECT_EQ(Screen(),
            "open line\r\n" + kAsk + "UNIT 12? " + kAsk + "UNIT 12? " + kAsk + "UNIT 12? ");
}

TEST_F(ConsoleTest, ReadOfAnUnopenedChannelTakesItsNameByTheBlankRule) {
  testing::ScratchFolder folder;
  const std::string path = folder.File("problem.dat");
  testing::WriteBytes(path, "REPORT.OUT\n");
  Bind(path + "\n");
  std::string field;
  // The length of 4 cuts the record "REPORT.OUT" to "REPO".
  ASSERT_EQ(ReadLineFromFile(text(), ChannelNumber::kData, 4, field), ReadStatus::kOk);
  EXPECT_EQ(field, "REPO");
  EXPECT_EQ(Screen(), kAsk + "UNIT 18? ");
  EXPECT_EQ(ChannelFileName(text(), ChannelNumber::kData), path);
}

TEST_F(ConsoleTest, SameFileFollowsTheFileNotTheSpelling) {
  testing::ScratchFolder folder;
  const std::string a = folder.File("a.dat");
  const std::string b = folder.File("b.dat");
  testing::WriteBytes(a, "x");
  // Both files hold the same byte, so equal contents cannot pass for the same file.
  testing::WriteBytes(b, "x");
  const std::string dir = std::filesystem::path(a).parent_path().string();
  EXPECT_TRUE(SameFile(a, " " + a + " "));
  // The folder "sub" does not exist, so the detour through it has to cancel out in the path
  // itself.
  EXPECT_TRUE(SameFile(a, dir + "/./sub/../a.dat"));
  EXPECT_FALSE(SameFile(a, b));
  EXPECT_TRUE(SameFile(folder.File("new.out"), dir + "/x/../new.out"));  // neither exists yet
  EXPECT_FALSE(SameFile(a, ""));
}

TEST_F(ConsoleTest, ReportFileIsEmptiedOnlyByItsFirstRecord) {
  testing::ScratchFolder folder;
  const std::string report = folder.File("REPORT.OUT");
  testing::WriteBytes(report, "previous run\r\n");
  OpenReportChannel(text(), report);
  // Opened and closed without a record, the file must still hold the earlier run's bytes.
  CloseAllChannels(text());
  EXPECT_EQ(testing::ReadBytes(report), "previous run\r\n");
  OpenReportChannel(text(), report);
  WriteReportRecord(text(), "first", LineEnd::kAdvance);
  WriteReportRecord(text(), "", LineEnd::kAdvance);
  // Without an advance the file ends right after the text, while the empty record before it adds
  // just its "\r\n".
  WriteReportRecord(text(), " no end", LineEnd::kNoAdvance);
  CloseAllChannels(text());
  EXPECT_EQ(testing::ReadBytes(report), "first\r\n\r\n no end");

  const std::string fresh = folder.File("NEW.OUT");
  OpenReportChannel(text(), fresh);
  // A new file is there as soon as the channel opens, before any record.
  EXPECT_TRUE(std::filesystem::exists(fresh));
  CloseAllChannels(text());
}

struct OpenFailureCase {
  const char* name;      // in the scratch folder
  bool report;           // opened as the report file, else as an input file
  const char* expected;  // first line of the diagnostic, file name appended
};

TEST(ChannelTest, OpenFailuresNameTheFile) {
  testing::ScratchFolder folder;
  std::filesystem::create_directories(folder.File("adir"));
  const OpenFailureCase kCases[] = {
      {"missing.dat", false, "File not found during open of file "},
      {"adir", false, "Not a file during open of file "},
      {"adir", true, "Not a file during open of file "},
      {"nodir/REPORT.OUT", true, "Open failure during open of file "},
  };
  for (const OpenFailureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    const std::string errorsPath = folder.File("errors.txt");
    {
      std::istringstream keyboard;
      std::ostringstream screen;
      // Each case empties errors.txt anew, and the end of this block closes the stream, so its
      // bytes are on disk before they are read below.
      std::ofstream errors(errorsPath, std::ios::binary);
      TextState text(keyboard, screen, errors);
      try {
        if (c.report) {
          OpenReportChannel(text, path);
        } else {
          OpenInputChannel(text, ChannelNumber::kData, path);
        }
        ADD_FAILURE() << "the open did not fail";
      } catch (const IoFailure& failure) {
        WriteIoFailure(text, failure);
      }
    }
    const std::string errors = testing::ReadBytes(errorsPath);
    // The diagnostic starts with a line end, so the search begins at 1 to find the end of the
    // first text line: in "\nabc\n- x\n" it finds 4, and the first 5 characters are compared.
    EXPECT_EQ(errors.substr(0, errors.find('\n', 1) + 1),
              "\n" + std::string(c.expected) + path + "\n");
    // The last line starting with "- " must directly follow the first line. In the same example
    // both searches give 4; a second such line would move the backward search further on.
    EXPECT_EQ(errors.rfind("\n- ", errors.size() - 2), errors.find('\n', 1));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.dat")));  // never created
}

}  // namespace
}  // namespace talmero
