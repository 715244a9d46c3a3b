// Layouts from their notation to records: literals and repeats, record
// breaks, the scale factor, format reversion over the energy spectrum block,
// and the stop when the items run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/format.h"
#include "text/internal_fault.h"
#include "text/layout.h"

namespace talmero {
namespace {

using Records = std::vector<std::string>;

Records Format(std::string_view notation, std::initializer_list<Item> items = {}) {
  const Layout layout = ParseLayout(notation);
  return FormatRecords(layout, std::span<const Item>(items.begin(), items.size())).records;
}

TEST(FormatRecordsTest, BannerWithEmptyRecordsAndRepeatedLiterals) {
  Records expected(22, "");
  expected.push_back(std::string(22, ' ') + std::string(23, '*'));
  expected.push_back(std::string(22, ' ') + "***** TALMERO 2.3 *****");
  expected.push_back(std::string(22, ' ') + std::string(23, '*'));
  expected.push_back("");
  EXPECT_EQ(
      Format(R"((22(/), 22X, 23("*"), /, 22X, "***** TALMERO 2.3 *****", /, 22X, 23("*"), /))"),
      expected);
  EXPECT_EQ(Format(R"((1X, 66"-"))"), Records{" " + std::string(66, '-')});
  EXPECT_EQ(Format(R"((" say ""yes""", 2X, 'it''s'))"), Records{" say \"yes\"  it's"});
}

TEST(FormatRecordsTest, TableRowWithScaleFactor) {
  EXPECT_EQ(Format("(F12.0, F12.2, 2X, 3(1P, E13.4))", {100.0, 1.5, 1.2345e-5, 0.0, 2.0}),
            Records{"        100.        1.50     1.2345E-05   0.0000E+00   2.0000E+00"});
  EXPECT_EQ(Format("(2F12.1, 2X, 2(1P, E13.4))", {1.0, -2.0, 3.0, 4.0}),
            Records{"         1.0        -2.0     3.0000E+00   4.0000E+00"});
  // The scale factor applies to E only; a G field keeps its own form.
  EXPECT_EQ(Format("(1PE10.2, E10.2, G10.2, F6.2)", {5.0, 5.0, 0.0005, 5.0}),
            Records{"  5.00E+00  5.00E+00   .50E-03  5.00"});
}

TEST(FormatRecordsTest, SpectrumBlockRevertsToItsLastGroup) {
  const std::string_view spectrum =
      R"((" Energy Spectrum: Emid (MeV) and Frequency:", /, (15X, F12.4, G15.4)))";
  const std::string heading = " Energy Spectrum: Emid (MeV) and Frequency:";
  const std::string pad(15, ' ');
  // No group: the group's 15 blanks are written before its first F field stops the write.
  EXPECT_EQ(Format(spectrum), (Records{heading, pad}));
  EXPECT_EQ(Format(spectrum, {0.5, 0.4}), (Records{heading, pad + "       .5000      .4000    "}));
  EXPECT_EQ(Format(spectrum, {0.5, 0.4, 1.25, 0.6, 10.0, 0.001}),
            (Records{heading, pad + "       .5000      .4000    ",
                     pad + "      1.2500      .6000    ", pad + "     10.0000      .1000E-02"}));
}

TEST(FormatRecordsTest, ReversionWithoutGroupsRestartsTheLayout) {
  EXPECT_EQ(Format("(I3, I3)", {1, 2, 3, 4, 5}), (Records{"  1  2", "  3  4", "  5"}));
  EXPECT_EQ(Format("(\"a\", 2(I2), \"b\")", {1, 2, 3}), (Records{"a 1 2b", " 3"}));
}

TEST(FormatRecordsTest, ItemsRunOutAtTheNextDataDescriptor) {
  // Controls after the last item are written up to the end of the layout.
  EXPECT_EQ(Format("(I2, \" ==> \", /)", {7}), (Records{" 7 ==> ", ""}));
  EXPECT_EQ(Format("(\"x\", I2, \"y\")"), Records{"x"});
}

TEST(FormatRecordsTest, NoAdvanceMarksTheLastRecord) {
  const Layout group =
      ParseLayout(R"((" Enter Emid (.02-100MeV) and Frequency for Group ", I2, " ==> ", \))");
  const Item items[] = {std::int32_t{3}};
  const FormattedRecords formatted = FormatRecords(group, items);
  EXPECT_EQ(formatted.records, Records{" Enter Emid (.02-100MeV) and Frequency for Group  3 ==> "});
  EXPECT_TRUE(formatted.noAdvance);
  EXPECT_TRUE(ParseLayout("(/, 1X, A, $)").noAdvance);
  EXPECT_FALSE(ParseLayout("(1X)").noAdvance);
}

TEST(FormatRecordsTest, TextFieldsAndBareLayouts) {
  EXPECT_EQ(Format("(1X, A)", {"title"}), Records{" title"});
  EXPECT_EQ(Format("A8", {"    none "}), Records{"    none"});
  EXPECT_EQ(Format("(A80)", {"short"}), Records{std::string(75, ' ') + "short"});
  EXPECT_EQ(Format("(1X)"), Records{" "});
  EXPECT_EQ(Format("()"), Records{""});
}

// The reason an internal fault gives, or "" when the call does not fault.
template <typename Call> std::string InternalFaultOf(Call call) {
  try {
    call();
  } catch (const InternalFault& fault) {
    return fault.what();
  }
  return "";
}

TEST(FormatRecordsTest, MalformedLayoutIsAnInternalFault) {
  const char* kMalformed[] = {"(F12)", "(I3", "(\"open)", "(Q5)", "(F12.2 I3)", "(0X)", "(I3,,I4)"};
  for (const char* notation : kMalformed) {
    SCOPED_TRACE(notation);
    EXPECT_NE(InternalFaultOf([&] { (void)ParseLayout(notation); }), "");
  }
}

TEST(FormatRecordsTest, ItemOfTheWrongKindIsAnInternalFault) {
  EXPECT_NE(InternalFaultOf([] { (void)Format("(I5)", {1.0}); }).find("does not suit its I"),
            std::string::npos);
}

}  // namespace
}  // namespace talmero
