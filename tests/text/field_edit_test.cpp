// Numeric and text field editing: the reference examples of the report
// layouts and the rounding edges (half-way digits, carries into a new decade,
// the G thresholds, zero, negative values rounding to zero, overflow,
// three-digit exponents). Half-way inputs are written as hex floats so that
// the double under test is exactly the one meant.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "text/format.h"

namespace talmero {
namespace {

struct FieldCase {
  double value;
  char letter;  // 'F', 'E' (scale 0), 'P' (1P E), 'G'
  int w;
  int d;
  const char* expected;
};

const FieldCase kFieldCases[] = {
    // Reference examples of the report layouts.
    {0.0012, 'F', 10, 6, "   .001200"},
    {0.5, 'F', 12, 4, "       .5000"},
    {1234.0, 'F', 10, 2, "   1234.00"},
    {12345678901.0, 'F', 10, 2, "**********"},
    {1.2345E-05, 'P', 13, 4, "   1.2345E-05"},
    {0.0, 'P', 13, 4, "   0.0000E+00"},
    {12345.0, 'E', 15, 4, "      .1235E+05"},
    {1.0, 'G', 15, 4, "      1.000    "},
    {0.25, 'G', 15, 4, "      .2500    "},
    {0.001, 'G', 15, 4, "      .1000E-02"},
    // F: half-way digits of the 16-digit string round away from zero.
    {2.675, 'F', 6, 2, "  2.68"},  // 16 digits: 2.675000000000000
    {0x1p-3, 'F', 5, 2, "  .13"},  // 0.125 exactly
    {-0x1p-3, 'F', 5, 2, " -.13"},
    {0x1.4p+1, 'F', 3, 0, " 3."},                // 2.5 exactly
    {0x1.3fd70a3d70a3dp+3, 'F', 5, 2, " 9.99"},  // 9.995 is 9.994999999999999 at 16 digits
    {0x1.fd70a3d70a3d7p-1, 'F', 5, 2, " 1.00"},  // 0.995: carry into the integer part
    {0x1.8fccccccccccdp+6, 'F', 5, 1, "100.0"},  // 99.95: carry into a new decade
    {0x1.8fccccccccccdp+6, 'F', 4, 1, "****"},
    // F: zero and values that round to zero.
    {0.0, 'F', 5, 0, "   0."},
    {0.4, 'F', 3, 0, " 0."},
    {0.0, 'F', 5, 2, "  .00"},
    {-0.0, 'F', 5, 2, "  .00"},
    {-0.001, 'F', 5, 2, " -.00"},
    {0.0004, 'F', 5, 3, " .000"},
    {0.0006, 'F', 5, 3, " .001"},
    // F: digits beyond the 16th are zeros.
    {0.1, 'F', 20, 18, " .100000000000000000"},
    {1.0 / 3.0, 'F', 20, 18, " .333333333333333300"},
    {-1234.5, 'F', 7, 1, "-1234.5"},
    {-1234.5, 'F', 6, 1, "******"},
    // E with and without 1P.
    {0x1.3fff972474539p+3, 'P', 13, 4, "   1.0000E+01"},  // 9.99995: carry moves the exponent
    {-2.5e-3, 'P', 13, 4, "  -2.5000E-03"},
    {-0.0, 'P', 13, 4, "   0.0000E+00"},
    {123456.0, 'P', 10, 4, "1.2346E+05"},
    {123456.0, 'P', 9, 4, "*********"},
    {0.00012345, 'E', 10, 3, "  .123E-03"},
    {0.0, 'E', 10, 3, "  .000E+00"},
    {1.0e-100, 'P', 13, 4, "   1.0000-100"},  // three exponent digits, no letter
    {1.5e200, 'E', 15, 4, "      .1500+201"},
    {9.0e99, 'P', 13, 4, "   9.0000E+99"},
    {0x1.fffffffffffffp+1023, 'P', 13, 4, "   1.7977+308"},
    // G: the choice is made on the value rounded to d significant digits.
    {0.0, 'G', 15, 4, "      .0000    "},
    {0.1, 'G', 15, 4, "      .1000    "},
    {0.09999, 'G', 15, 4, "      .9999E-01"},
    {0.099996, 'G', 15, 4, "      .1000    "},     // rounds up to .1000, F form
    {0x1.34ap+10, 'G', 15, 4, "      1235.    "},  // 1234.5 exactly
    {9999.4, 'G', 15, 4, "      9999.    "},
    {0x1.387cp+13, 'G', 15, 4, "      .1000E+05"},  // 9999.5 exactly rounds to 10000
    {-1.5, 'G', 10, 3, " -1.50    "},
    {1.0e-100, 'G', 15, 4, "      .1000E-99"},
    {1.0e-101, 'G', 15, 4, "      .1000-100"},
};

std::string Edit(const FieldCase& c) {
  switch (c.letter) {
  case 'F':
    return EditFixed(c.value, c.w, c.d);
  case 'E':
    return EditExponent(c.value, c.w, c.d, 0);
  case 'P':
    return EditExponent(c.value, c.w, c.d, 1);
  default:
    return EditGeneral(c.value, c.w, c.d);
  }
}

TEST(FieldEditTest, NumericFields) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in " << c.letter << c.w << "." << c.d);
    EXPECT_EQ(Edit(c) + "|", std::string(c.expected) + "|");
  }
}

TEST(FieldEditTest, IntegerFields) {
  EXPECT_EQ(EditInteger(7, 2), " 7");
  EXPECT_EQ(EditInteger(-5, 3), " -5");
  EXPECT_EQ(EditInteger(0, 1), "0");
  EXPECT_EQ(EditInteger(123, 2), "**");
  EXPECT_EQ(EditInteger(-10, 2), "**");
  EXPECT_EQ(EditInteger(INT_MIN, 11), "-2147483648");
}

TEST(FieldEditTest, TextFields) {
  EXPECT_EQ(EditText("abc", 0), "abc");
  EXPECT_EQ(EditText("abc", 5), "  abc");
  EXPECT_EQ(EditText("abcdef", 3), "abc");
  EXPECT_EQ(EditText("", 2), "  ");
}

}  // namespace
}  // namespace talmero
