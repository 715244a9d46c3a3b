// Editing of single output fields: I, F, E (with its scale factor), G and A.
// A double is converted once to a string of 16 significant decimal digits
// (correctly rounded), that string is rounded half away from zero to the digits
// the field shows, and the field is assembled from counted parts: sign,
// integer digits, point, fraction digits, exponent. Too wide: w asterisks.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "text/format.h"

namespace talmero {
namespace {

constexpr int kSignificantDigits = 16;

// A value as 0.d1 d2 ... times 10 to the exponent; digits holds d1..dn.
struct DecimalDigits {
  std::string digits;  // no leading zero unless zero
  int exponent = 0;
  bool zero = true;
};

// The first 16 significant digits of |value|, correctly rounded (the
// conversion is used only for its digits; the field is built here).
DecimalDigits SignificantDigits(double value) {
  DecimalDigits result;
  if (value == 0.0) {
    result.digits.assign(kSignificantDigits, '0');
    return result;
  }
  std::array<char, 40> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.15e", std::fabs(value));
  // buffer: d.ddddddddddddddde[+-]xxx
  result.zero = false;
  result.digits += buffer[0];
  for (int i = 2; i < 2 + kSignificantDigits - 1; ++i) {
    result.digits += buffer[static_cast<std::size_t>(i)];
  }
  int exponent = 0;
  const char* e = buffer.data() + 2 + kSignificantDigits - 1 + 1;  // past 'e'
  const bool negativeExponent = *e == '-';
  for (++e; *e != '\0'; ++e) {
    exponent = exponent * 10 + (*e - '0');
  }
  result.exponent = (negativeExponent ? -exponent : exponent) + 1;
  return result;
}

// The value rounded half away from zero to n significant digits (n >= 0);
// digits beyond the 16 held are zeros. A carry out of the first digit moves
// the exponent up by one ("9.995" to 2 decimals becomes "10.00").
DecimalDigits RoundToSignificant(const DecimalDigits& value, int n) {
  DecimalDigits result;
  result.zero = value.zero;
  result.exponent = value.exponent;
  if (value.zero || n < 0) {
    result.zero = true;
    return result;
  }
  const std::size_t kept = static_cast<std::size_t>(n);
  result.digits = value.digits.substr(0, std::min(kept, value.digits.size()));
  result.digits.resize(kept, '0');
  const bool roundUp = kept < value.digits.size() && value.digits[kept] >= '5';
  if (!roundUp) {
    if (result.digits.find_first_not_of('0') == std::string::npos) {
      result.zero = true;
    }
    return result;
  }
  std::size_t i = kept;
  while (i > 0 && result.digits[i - 1] == '9') {
    result.digits[i - 1] = '0';
    --i;
  }
  if (i > 0) {
    ++result.digits[i - 1];
  } else {
    // All nines (or no digit kept): the value becomes 1 in the next decade.
    result.digits.insert(result.digits.begin(), '1');
    result.digits.pop_back();
    if (kept == 0) {
      result.digits = "1";
    }
    ++result.exponent;
  }
  return result;
}

// Digit at position p of 0.d1 d2 ... (p = 0 is d1); zeros outside the string.
char DigitAt(const DecimalDigits& value, int p) {
  if (value.zero || p < 0 || p >= static_cast<int>(value.digits.size())) {
    return '0';
  }
  return value.digits[static_cast<std::size_t>(p)];
}

std::string Asterisks(std::int32_t w) {
  return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*');
}

std::string RightJustify(const std::string& text, std::int32_t w) {
  if (static_cast<std::int32_t>(text.size()) > w) {
    return Asterisks(w);
  }
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// subtle: a negative value that rounds to zero keeps its "-"; only a
// negative zero itself is written without one.
bool ShowsMinus(double value) {
  return std::signbit(value) && value != 0.0;
}

// NaN and infinities have no digits; they are written by name.
std::string EditNonFinite(double value, std::int32_t w) {
  std::string text;
  if (std::isnan(value)) {
    text = "NaN";
  } else {
    text = std::signbit(value) ? "-" : "";
    text += w >= static_cast<std::int32_t>(text.size() + 8) ? "Infinity" : "Inf";
  }
  return RightJustify(text, w);
}

}  // namespace

std::string EditInteger(std::int32_t value, std::int32_t w) {
  const std::int64_t wide = value;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  return RightJustify((wide < 0 ? "-" : "") + digits, w);
}

std::string EditFixed(double value, std::int32_t w, std::int32_t d) {
  if (!std::isfinite(value)) {
    return EditNonFinite(value, w);
  }
  const DecimalDigits exact = SignificantDigits(value);
  // Keep the digits down to the last decimal shown: exponent + d of them.
  const DecimalDigits shown = RoundToSignificant(exact, exact.exponent + d);
  std::string field = ShowsMinus(value) ? "-" : "";
  std::string integerDigits;
  for (int p = 0; p < shown.exponent; ++p) {
    integerDigits += DigitAt(shown, p);
  }
  integerDigits.erase(0, integerDigits.find_first_not_of('0'));  // no leading zeros
  field += integerDigits;
  if (integerDigits.empty() && d == 0) {
    field += '0';  // neither integer nor fraction digits: "0."
  }
  field += '.';
  for (int j = 0; j < d; ++j) {
    field += DigitAt(shown, shown.exponent + j);
  }
  return RightJustify(field, w);
}

std::string EditExponent(double value, std::int32_t w, std::int32_t d, std::int32_t scale) {
  if (!std::isfinite(value)) {
    return EditNonFinite(value, w);
  }
  // With scale k > 0 the significand has k digits before the point and
  // d - k + 1 after it; with k <= 0 it has |k| zeros after the point and
  // d + k significant digits.
  const int k = scale;
  const int significant = k > 0 ? d + 1 : d + k;
  const int before = k > 0 ? k : 0;
  const int leadingZeros = k > 0 ? 0 : -k;
  const int after = k > 0 ? d - k + 1 : d;
  if (significant < 1 || after < 0) {
    return Asterisks(w);
  }
  const DecimalDigits shown = RoundToSignificant(SignificantDigits(value), significant);
  const int exponent = shown.zero ? 0 : shown.exponent - k;
  std::string field = ShowsMinus(value) ? "-" : "";
  int p = 0;
  for (int i = 0; i < before; ++i) {
    field += DigitAt(shown, p++);
  }
  field += '.';
  for (int i = 0; i < after; ++i) {
    field += i < leadingZeros ? '0' : DigitAt(shown, p++);
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const char sign = exponent < 0 ? '-' : '+';
  if (magnitude <= 99) {
    field += 'E';
    field += sign;
    field += static_cast<char>('0' + magnitude / 10);
    field += static_cast<char>('0' + magnitude % 10);
  } else if (magnitude <= 999) {
    field += sign;  // three exponent digits leave no room for the letter
    field += static_cast<char>('0' + magnitude / 100);
    field += static_cast<char>('0' + magnitude / 10 % 10);
    field += static_cast<char>('0' + magnitude % 10);
  } else {
    return Asterisks(w);
  }
  return RightJustify(field, w);
}

std::string EditGeneral(double value, std::int32_t w, std::int32_t d) {
  if (!std::isfinite(value)) {
    return EditNonFinite(value, w);
  }
  // The choice is made on the value as rounded to d significant digits, so
  // 9999.5 in G15.4 (rounding to .1000E+05) takes the exponent form.
  const DecimalDigits rounded = RoundToSignificant(SignificantDigits(value), d);
  const int e = rounded.zero ? 0 : rounded.exponent;
  if (e < 0 || e > d) {
    return EditExponent(value, w, d, 0);
  }
  const std::string fixed = EditFixed(value, w - 4, d - e);
  if (fixed.find('*') != std::string::npos) {
    return Asterisks(w);
  }
  return fixed + "    ";
}

std::string EditText(std::string_view text, std::int32_t w) {
  if (w <= 0) {
    return std::string(text);
  }
  const std::size_t width = static_cast<std::size_t>(w);
  if (text.size() >= width) {
    return std::string(text.substr(0, width));
  }
  return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace talmero
