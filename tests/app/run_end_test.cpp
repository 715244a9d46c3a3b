// The ends of a run as the top level turns them into output and exit status:
// the orderly stop (stop line, exit status 0) and the failures (three-line
// diagnostic on the error stream, exit status 1), each leaving the report
// file as written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/run_end.h"
#include "tests/text/text_fixture.h"
#include "text/channel.h"
#include "text/console.h"
#include "text/input_file.h"
#include "text/list_read.h"
#include "text/orderly_stop.h"

namespace talmero {
namespace {

// Runs `body` as the session of a run, with the keyboard scripted, the screen
// and error stream captured in files, and a report file with one record
// written; returns the exit status.
class RunEndTest : public ::testing::Test {
protected:
  // Everything happens inside this call: `body` gets the TextState, and RunToEnd turns the way it
  // ends into the returned status. The report record is written before `body` starts, so a test
  // can check that it outlives the ending. The TextState is gone once Start returns, so tests look
  // only at the files left behind.
  template <typename Body> int Start(const std::string& typed, Body body) {
    keyboard_.str(typed);
    // Binary mode keeps the bytes as written, so the tests can compare the \r\n line ends exactly
    // on a platform that would translate them in text mode.
    screenFile_.open(folder_.File("screen.txt"), std::ios::binary);
    errorsFile_.open(folder_.File("errors.txt"), std::ios::binary);
    TextState text(keyboard_, screenFile_, errorsFile_);
    OpenReportChannel(text, Report());
    WriteReportRecord(text, " first record", LineEnd::kAdvance);
    const int status = RunToEnd(text, [&] { body(text); });
    // The streams are members and outlive this call; closing them flushes their buffers, without
    // which Screen() and Errors() could read files that are still short.
    screenFile_.close();
    errorsFile_.close();
    return status;
  }
  std::string Report() const {
    return folder_.File("REPORT.OUT");
  }
  std::string Screen() const {
    return testing::ReadBytes(folder_.File("screen.txt"));
  }
  std::string Errors() const {
    return testing::ReadBytes(folder_.File("errors.txt"));
  }

  // Declared first and so destroyed last, after the two file streams that write into the folder.
  testing::ScratchFolder folder_;
  std::istringstream keyboard_;
  std::ofstream screenFile_;
  std::ofstream errorsFile_;
};

TEST_F(RunEndTest, OrderlyStopEndsTheOpenLine) {
  EXPECT_EQ(Start("",
                  [](TextState& text) {
                    // The prompt leaves its line open, which is why the expected screen has a \r\n
                    // between it and the stop line.
                    Prompt(text, "Analyze another case? (y/n) ==> ");
                    throw OrderlyStop();
                  }),
            0);
  EXPECT_EQ(Screen(), "Analyze another case? (y/n) ==> \r\nStop - Program terminated.\r\n");
  EXPECT_EQ(testing::ReadBytes(Report()), " first record\r\n");
  EXPECT_EQ(Errors(), "");
}

TEST_F(RunEndTest, OrderlyStopAfterAnAnswer) {
  EXPECT_EQ(Start("n\n",
                  [](TextState& text) {
                    // Here the body throws no stop of its own: it reads the answer and returns,
                    // which also gives the stop line and status 0. The typed newline has already
                    // ended the prompt's line, so no \r\n comes before "Stop".
                    Prompt(text, "Analyze another case? (y/n) ==> ");
                    (void)ReadLineFromConsole(text, 1);
                  }),
            0);
  EXPECT_EQ(Screen(), "Analyze another case? (y/n) ==> Stop - Program terminated.\r\n");
}

TEST_F(RunEndTest, MalformedKeyboardValue) {
  EXPECT_EQ(Start("3.5\n",
                  [](TextState& text) {
                    // The type of the target decides how the text is read: 3.5 would suit a double
                    // but is malformed for an int32.
                    std::int32_t mode = 0;
                    Prompt(text, "Enter type ==> ");
                    ReadListFromConsole(text, {&mode});
                  }),
            1);
  EXPECT_EQ(Screen(), "Enter type ==> ");
  EXPECT_EQ(Errors(), "\nMalformed value during read of file (keyboard)\n"
                      "- the value \"3.5\" is not an integer\n");
  EXPECT_EQ(testing::ReadBytes(Report()), " first record\r\n");
}

TEST_F(RunEndTest, EndOfKeyboardInput) {
  EXPECT_EQ(Start("1\n",
                  [](TextState& text) {
                    double pair[2] = {};
                    // The one typed value fills pair[0]; the input then ends while pair[1] is
                    // still wanted, so the read fails.
                    ReadListFromConsole(text, {&pair[0], &pair[1]});
                  }),
            1);
  EXPECT_EQ(Errors(), "\nEnd of file during read of file (keyboard)\n"
                      "- the keyboard input ended before the answer was complete\n");
}

TEST_F(RunEndTest, ShortFileWithoutAnEndBranch) {
  const std::string coefficients = folder_.File("LOWGAM.DAT");
  testing::WriteBytes(coefficients, "0.50 0.87\n");
  EXPECT_EQ(Start("",
                  [&coefficients](TextState&) {
                    InputFile file = InputFile::Open(coefficients);
                    double values[3] = {};
                    // Two numbers for three targets: ReadList reports the shortage as a status
                    // instead of throwing, and the caller has to turn that status into the failure
                    // that ends the run.
                    const ReadStatus status = file.ReadList({&values[0], &values[1], &values[2]});
                    throw file.ReadFailure(status);
                  }),
            1);
  EXPECT_EQ(Errors(), "\nEnd of file during read of file " + coefficients +
                          "\n- the file holds fewer values than expected\n");
  EXPECT_EQ(testing::ReadBytes(Report()), " first record\r\n");
}

TEST_F(RunEndTest, MalformedFileValue) {
  const std::string data = folder_.File("case.dat");
  testing::WriteBytes(data, "1, 0.0012, 9x\n");
  EXPECT_EQ(Start("",
                  [&data](TextState& text) {
                    OpenInputChannel(text, ChannelNumber::kData, data);
                    std::int32_t geometry = 0;
                    std::int32_t rows = 0;
                    double density = 0.0;
                    throw ReadFailure(
                        text, ChannelNumber::kData,
                        ReadListFromFile(text, ChannelNumber::kData, {&geometry, &density, &rows}));
                  }),
            1);
  EXPECT_EQ(Errors(), "\nMalformed value during read of file " + data +
                          "\n- the value \"9x\" is not an integer\n");
}

TEST_F(RunEndTest, KeyboardEndsAtTheUnitPrompt) {
  EXPECT_EQ(
      Start("\n", [](TextState& text) { (void)ResolveFileName(text, ChannelNumber::kReport, ""); }),
      1);
  // The question appears twice: once for the empty name passed in, and again after the blank line
  // typed as the answer. The second question meets the end of the input, which is the failure.
  const std::string ask = "File name missing or blank - please enter file name\r\nUNIT 12? ";
  EXPECT_EQ(Screen(), ask + ask);
  EXPECT_EQ(Errors(), "\nEnd of file during read of file (keyboard)\n"
                      "- the keyboard input ended before a file name was given\n");
}

}  // namespace
}  // namespace talmero
