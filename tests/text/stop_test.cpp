// The two ends of a run, observed from outside the process: the orderly stop
// (stop line, exit status 0) and the failure exit (three-line diagnostic on
// the error stream, exit status 1), each leaving the report file as written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/text/text_fixture.h"
#include "text/channel.h"
#include "text/console.h"
#include "text/list_read.h"
#include "text/stop.h"

namespace talmero {
namespace {

// Runs `body` in a child process with the keyboard scripted, the screen and
// error stream captured in files, and a report file with one record written.
class RunEndDeathTest : public ::testing::Test {
protected:
  // Only the child calls this, inside EXPECT_EXIT, so the parent's own streams stay unopened. The
  // console is bound before the body runs because the prompts and reads there name no stream.
  template <typename Body> void Start(const std::string &typed, Body body) {
    keyboard_.str(typed);
    // Binary mode keeps line ends as written, so the tests can tell the screen's CR LF from the
    // error stream's bare LF on any platform.
    screenFile_.open(folder_.File("screen.txt"), std::ios::binary);
    errorsFile_.open(folder_.File("errors.txt"), std::ios::binary);
    BindConsole(keyboard_, screenFile_, errorsFile_);
    OpenReportChannel(Report());
    WriteReportRecord(" first record", false);
    // The body has to end the process itself; if it returns, EXPECT_EXIT reports a failure because
    // the child did not exit.
    body();
  }
  std::string Report() const {
    return folder_.File("REPORT.OUT");
  }
  std::string Screen() const {
    // Called in the parent after the child has ended. Exiting does not destroy the fixture, so
    // text still held in the buffer of screenFile_ at that point would be missing here.
    return testing::ReadBytes(folder_.File("screen.txt"));
  }
  std::string Errors() const {
    return testing::ReadBytes(folder_.File("errors.txt"));
  }

  testing::ScratchFolder folder_;
  std::istringstream keyboard_;
  std::ofstream screenFile_;
  std::ofstream errorsFile_;
};

TEST_F(RunEndDeathTest, OrderlyStopEndsTheOpenLine) {
  EXPECT_EXIT(Start("",
                    [] {
                      Prompt("Analyze another case? (y/n) ==> ");
                      StopProgram();
                    }),
              ::testing::ExitedWithCode(0), "");
  // With no answer read, the cursor is still behind the prompt, so the stop writes CR LF before
  // its own line.
  EXPECT_EQ(Screen(), "Analyze another case? (y/n) ==> \r\nStop - Program terminated.\r\n");
  EXPECT_EQ(testing::ReadBytes(Report()), " first record\r\n");
  EXPECT_EQ(Errors(), "");
}

TEST_F(RunEndDeathTest, OrderlyStopAfterAnAnswer) {
  EXPECT_EXIT(Start("n\n",
                    [] {
                      std::string answer;
                      Prompt("Analyze another case? (y/n) ==> ");
                      ReadLineFromConsole(1, answer);
                      StopProgram();
                    }),
              ::testing::ExitedWithCode(0), "");
  // The typed n and its Enter are not echoed into the capture. Reading the answer counts as ending
  // the prompt's line, so no CR LF comes before the stop line.
  EXPECT_EQ(Screen(), "Analyze another case? (y/n) ==> Stop - Program terminated.\r\n");
}

TEST_F(RunEndDeathTest, MalformedKeyboardValue) {
  EXPECT_EXIT(Start("3.5\n",
                    [] {
                      std::int32_t mode = 0;
                      Prompt("Enter type ==> ");
                      // No FailOnRead follows: 3.5 for an integer target ends the process inside
                      // the keyboard read itself.
                      ReadListFromConsole({&mode});
                    }),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(Screen(), "Enter type ==> ");
  EXPECT_EQ(Errors(), "\nMalformed value during read of file (keyboard)\n"
                      "- the value \"3.5\" is not an integer\n");
  EXPECT_EQ(testing::ReadBytes(Report()), " first record\r\n");
}

TEST_F(RunEndDeathTest, EndOfKeyboardInput) {
  EXPECT_EXIT(Start("1\n",
                    [] {
                      double pair[2] = {};
                      // The 1 fills the first target; the read then looks for the second on a
                      // further line and meets the end of the input.
                      ReadListFromConsole({&pair[0], &pair[1]});
                    }),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(Errors(), "\nEnd of file during read of file (keyboard)\n"
                      "- the keyboard input ended before the answer was complete\n");
}

TEST_F(RunEndDeathTest, ShortFileWithoutAnEndBranch) {
  const std::string coefficients = folder_.File("LOWGAM.DAT");
  testing::WriteBytes(coefficients, "0.50 0.87\n");
  EXPECT_EXIT(Start("",
                    [&coefficients] {
                      OpenInputChannel(kLowGamChannel, coefficients);
                      double values[3] = {};
                      const ReadStatus status =
                          ReadListFromFile(kLowGamChannel, {&values[0], &values[1], &values[2]});
                      // File reads return their outcome and leave the choice to the caller: two
                      // values for three targets give kEnd, which FailOnRead turns into the
                      // diagnostic and exit status 1.
                      FailOnRead(kLowGamChannel, status);
                    }),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(Errors(), "\nEnd of file during read of file " + coefficients +
                          "\n- the file holds fewer values than expected\n");
  EXPECT_EQ(testing::ReadBytes(Report()), " first record\r\n");
}

TEST_F(RunEndDeathTest, MalformedFileValue) {
  const std::string data = folder_.File("case.dat");
  testing::WriteBytes(data, "1, 0.0012, 9x\n");
  EXPECT_EXIT(
      Start(
          "",
          [&data] {
            OpenInputChannel(kDataChannel, data);
            std::int32_t geometry = 0;
            std::int32_t rows = 0;
            double density = 0.0;
            FailOnRead(kDataChannel, ReadListFromFile(kDataChannel, {&geometry, &density, &rows}));
          }),
      ::testing::ExitedWithCode(1), "");
  // FailOnRead gets only the channel and the status, yet the message names the path and the whole
  // item 9x, not just the character that spoils it.
  EXPECT_EQ(Errors(), "\nMalformed value during read of file " + data +
                          "\n- the value \"9x\" is not an integer\n");
}

TEST_F(RunEndDeathTest, KeyboardEndsAtTheUnitPrompt) {
  EXPECT_EXIT(Start("\n", [] { (void)ResolveFileName(kReportChannel, ""); }),
              ::testing::ExitedWithCode(1), "");
  const std::string ask = "File name missing or blank - please enter file name\r\nUNIT 12? ";
  // The empty name causes the first prompt and the blank line typed causes the second; the next
  // read meets the end of the input, which stops the asking.
  EXPECT_EQ(Screen(), ask + ask);
  EXPECT_EQ(Errors(), "\nEnd of file during read of file (keyboard)\n"
                      "- the keyboard input ended before a file name was given\n");
}

} // namespace
} // namespace talmero
