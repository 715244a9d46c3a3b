// List-directed and line reads from a problem data file and the keyboard:
// separators, values over several lines, repeats, nulls, the slash, integer
// and real forms, and the three outcomes (values, end of input, malformed).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/text/text_fixture.h"
#include "text/channel.h"
#include "text/list_read.h"

namespace talmero {
namespace {

using testing::ConsoleTest;

constexpr double kKept = -7.5;  // a target's value before the read; nulls leave it

struct ListCase {
  const char* input;  // file contents
  const char* kinds;  // one letter per target: i integer, r real
  ReadStatus status;
  std::vector<double> expected;  // per target; kKept where the target keeps its value
};

const ListCase kListCases[] = {
    {"2 7\n", "i", ReadStatus::kOk, {2}},
    {"2,7\n", "ii", ReadStatus::kOk, {2, 7}},
    {"  2 ,  7  \n", "ii", ReadStatus::kOk, {2, 7}},
    {"\t3\t4\n", "ii", ReadStatus::kOk, {3, 4}},
    {"+5 -5\n", "ii", ReadStatus::kOk, {5, -5}},
    {"1\n\n   \n2\n", "ii", ReadStatus::kOk, {1, 2}},
    {"1,\n3\n", "ii", ReadStatus::kOk, {1, 3}},
    {"1\r\n2\r\n", "ii", ReadStatus::kOk, {1, 2}},
    {"1, 0.0012, 9, 0, 0., 8, 2\n", "iriirii", ReadStatus::kOk, {1, 0.0012, 9, 0, 0, 8, 2}},
    // Slash and nulls keep the targets.
    {"1.0 /\n", "rr", ReadStatus::kOk, {1.0, kKept}},
    {"1.0/ 2.0\n", "rr", ReadStatus::kOk, {1.0, kKept}},
    {"/\n", "r", ReadStatus::kOk, {kKept}},
    {",5\n", "ii", ReadStatus::kOk, {kKept, 5}},
    {"1,,3\n", "iii", ReadStatus::kOk, {1, kKept, 3}},
    {"1, ,3\n", "iii", ReadStatus::kOk, {1, kKept, 3}},
    // Repeats.
    {"3*2.5\n", "rrr", ReadStatus::kOk, {2.5, 2.5, 2.5}},
    {"2*4 9\n", "iii", ReadStatus::kOk, {4, 4, 9}},
    {"2* 9\n", "iii", ReadStatus::kOk, {kKept, kKept, 9}},
    {"2*,9\n", "iii", ReadStatus::kOk, {kKept, kKept, 9}},
    {"4*1\n", "ii", ReadStatus::kOk, {1, 1}},
    // Real forms.
    {"1.5D2 2d-1 3E+1\n", "rrr", ReadStatus::kOk, {150.0, 0.2, 30.0}},
    {"7 .5 5.\n", "rrr", ReadStatus::kOk, {7.0, 0.5, 5.0}},
    {"-1.25e-3\n", "r", ReadStatus::kOk, {-1.25e-3}},
    // Too small for a double: the nearest double, zero or a subnormal.
    {"1e-400 -1D-400 4.9e-324\n", "rrr", ReadStatus::kOk, {0.0, -0.0, 0x1p-1074}},
    // Malformed values and zero repeats.
    {"3.5\n", "i", ReadStatus::kMalformed, {kKept}},
    {"1e3\n", "i", ReadStatus::kMalformed, {kKept}},
    {"99999999999\n", "i", ReadStatus::kMalformed, {kKept}},
    {"1.2.3\n", "r", ReadStatus::kMalformed, {kKept}},
    {"1e\n", "r", ReadStatus::kMalformed, {kKept}},
    {"1e400\n", "r", ReadStatus::kMalformed, {kKept}},  // too large: no finite value
    {".\n", "r", ReadStatus::kMalformed, {kKept}},
    {"abc\n", "r", ReadStatus::kMalformed, {kKept}},
    {"1.0q5\n", "r", ReadStatus::kMalformed, {kKept}},
    {"'x'\n", "r", ReadStatus::kMalformed, {kKept}},
    {"0*5\n", "i", ReadStatus::kMalformed, {kKept}},
    {"*5\n", "i", ReadStatus::kMalformed, {kKept}},
    // The end of the input before all targets are filled.
    {"1\n", "ii", ReadStatus::kEnd, {1, kKept}},
    {"", "i", ReadStatus::kEnd, {kKept}},
    {"\n  \n", "r", ReadStatus::kEnd, {kKept}},
};

TEST_F(ConsoleTest, ListDirectedFileReads) {
  testing::ScratchFolder folder;
  const std::string path = folder.File("case.dat");
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(::testing::Message() << "input \"" << c.input << "\" into " << c.kinds);
    testing::WriteBytes(path, c.input);
    OpenInputChannel(text(), ChannelNumber::kData, path);
    std::vector<std::int32_t> integers(c.expected.size(), -7);
    std::vector<double> reals(c.expected.size(), kKept);
    std::vector<ListTarget> targets;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      if (c.kinds[i] == 'i') {
        targets.emplace_back(&integers[i]);
      } else {
        targets.emplace_back(&reals[i]);
      }
    }
    EXPECT_EQ(ReadListFromFile(text(), ChannelNumber::kData, targets), c.status);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const double got = c.kinds[i] == 'i' ? (integers[i] == -7 ? kKept : integers[i]) : reals[i];
      EXPECT_EQ(got, c.expected[i]) << "target " << i + 1;
    }
    CloseChannel(text(), ChannelNumber::kData);
  }
}

TEST_F(ConsoleTest, EachFileReadStartsOnANewLine) {
  testing::ScratchFolder folder;
  const std::string path = folder.File("case.dat");
  testing::WriteBytes(path, "5 6\n7\nsep\r\nTitle of the case\r\n\r\nxy");
  OpenInputChannel(text(), ChannelNumber::kData, path);
  std::int32_t a = 0;
  std::int32_t b = 0;
  ASSERT_EQ(ReadListFromFile(text(), ChannelNumber::kData, {&a}), ReadStatus::kOk);
  ASSERT_EQ(ReadListFromFile(text(), ChannelNumber::kData, {&b}), ReadStatus::kOk);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);
  // Line reads: the first n characters, padded with blanks, without CR LF.
  std::string field;
  const char* kFields[] = {"s", "Title", "     ", "xy   "};
  const std::size_t kWidths[] = {1, 5, 5, 5};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(ReadLineFromFile(text(), ChannelNumber::kData, kWidths[i], field), ReadStatus::kOk);
    EXPECT_EQ(field, kFields[i]);
  }
  EXPECT_EQ(ReadLineFromFile(text(), ChannelNumber::kData, 5, field), ReadStatus::kEnd);
}

TEST_F(ConsoleTest, KeyboardReadWaitsThroughBlankLines) {
  Bind("\n   \n\n4\n");
  std::int32_t count = 0;
  Prompt(text(), "Enter number ==> ");
  ReadListFromConsole(text(), {&count});
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Screen(), "Enter number ==> ");  // no new prompt, no line ends written
}

TEST_F(ConsoleTest, KeyboardSlashKeepsTheRest) {
  Bind("1.0 /\n");
  double emid = 0.0;
  double frequency = 0.25;
  ReadListFromConsole(text(), {&emid, &frequency});
  EXPECT_EQ(emid, 1.0);
  EXPECT_EQ(frequency, 0.25);
}

}  // namespace
}  // namespace talmero
