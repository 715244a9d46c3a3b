// Words typed after the values a question asks for ("2 km", "0.5 1 MeV",
// "1 keyboard") are refused with a message naming them and the question is
// asked again, byte for byte on the console; a problem data file keeps the
// classic reading, where the rest of a record's line is not read.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/console_text.h"
#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

TEST(KeyboardWords, WordsAfterTheValuesAreNamedAndTheQuestionAskedAgain) {
  const std::string entryQuestion = "\r\nEnter type of data entry (=1 keyboard; =2 file) ==> ";
  const std::string hd = "\r\nEnter detector elevation below silo top (m) Hd ==> ";
  const std::string r = "\r\nEnter silo inner radius (m) R ==> ";
  const std::string xd = "\r\nEnter horizontal source-to-detector distance (m) Xd ==> ";
  ProgramRun run;
  run.input = Typed({"1 keyboard", "1", "out.txt", "Silo", "1", "1", "0.5 1 MeV", "0.5 1 2",
                     "0.0012", "0", "0", "4", "10", "2", "5", "2 km, or so", "60", "n"});
  const ProgramResult result = RunProgram(run);
  const std::string expected =
      StartupText() + "The word \"keyboard\"" +
      " after the answer is not read: give the values alone, in the units the question "
      "names.\r\n" +
      entryQuestion + kReportQuestion + kTitleQuestion + kGeometryQuestion + kGroupCountQuestion +
      "\r\n" + GroupQuestion(1) + "The word \"MeV\"" +
      " after the answer is not read: give the values alone, in the units the question "
      "names.\r\n" +
      GroupQuestion(1) + kAirDensityQuestion + kDistanceQuestion + kShieldQuestion +
      kGaussQuestion + kSiloFirstQuestion + hd + r + xd + "The words \"km\" \"or\" \"so\"" +
      " after the answer are not read: give the values alone, in the units the question "
      "names.\r\n" +
      xd;
  EXPECT_EQ(result.out.substr(0, expected.size()), expected);
  EXPECT_EQ(result.status, 0) << result.err;
  // The third number of "0.5 1 2" is ignored as before; the report holds Xd = 60.
  EXPECT_NE(result.files.at("out.txt").find("  Source-detector dist. (m)  =      60.0\r\n"),
            std::string::npos);
}

TEST(KeyboardWords, TheProblemDataFileKeepsTheClassicReading) {
  ProgramRun run;
  run.files = {{"p.inp", "out.txt\n-\nSilo\n1, 0.0012, 0, 0, 0., 4, 1  seven values\n"
                         "0.5, 1 MeV\n10 2 5 60 m\n"}};
  run.input = Typed({"2", "p.inp"});
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.files.at("out.txt").find("  Source-detector dist. (m)  =      60.0\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace talmero::testing
