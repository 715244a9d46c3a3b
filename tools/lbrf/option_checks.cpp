// Value checks of the command line (see the header).
#include "tools/lbrf/option_checks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace talmero::lbrf {
namespace {

// Turns option text into checked values and supplies the validators the commands attach to their
// options. Each validator follows the CLI11 convention: an empty string accepts the value, any
// other string is the message shown. A number counts only when the whole text is consumed, so
// "1e3" passes and "5 MeV" does not; the separate test for empty text is needed because strtod
// stops at the terminator there too. Infinity and NaN are refused.
[[nodiscard]] bool ReadNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(value);
}

}  // namespace

CLI::Validator WholeNumberAtLeast(long long least) {
  // Built once and captured by value, since the validator is called after this function has
  // returned.
  const std::string what = least == 0 ? "a whole number of at least 0"
                                      : "a whole number of at least " + std::to_string(least);
  return CLI::Validator(
      [least, what](std::string& text) -> std::string {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise refuse a good value.
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        // "12.5" is refused because parsing stops at the point. A number too large for long long
        // comes back clamped to the type's limit, and only ERANGE tells it from a real value.
        if (text.empty() || *end != '\0' || errno == ERANGE || v < least) {
          return "needs " + what + ", not " + text;
        }
        return "";
      },
      least == 0 ? "WHOLE>=0" : "WHOLE>=" + std::to_string(least));
}

CLI::Validator WholeNumberFromTo(long long least, long long most) {
  const std::string what =
      "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
  return CLI::Validator(
      [least, most, what](std::string& text) -> std::string {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        // Both ends belong to the range: with 1 to 64, the values 1 and 64 pass and 0 and 65 do
        // not.
        if (text.empty() || *end != '\0' || errno == ERANGE || v < least || v > most) {
          return "needs " + what + ", not " + text;
        }
        return "";
      },
      std::to_string(least) + ".." + std::to_string(most));
}

CLI::Validator PositiveNumberUpTo(double most) {
  char limit[32];
  // %g drops trailing zeros, so the messages read 3000 rather than 3000.000000.
  std::snprintf(limit, sizeof limit, "%g", most);
  const std::string limitText = limit;
  return CLI::Validator(
      [most, limitText](std::string& text) -> std::string {
        double v = 0;
        if (!ReadNumber(text, v) || !(v > 0) || v > most) {
          return "needs a positive number up to " + limitText + ", not " + text;
        }
        return "";
      },
      "0<X<=" + limitText);
}

bool SameFilePath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Catches different names of one existing file, links included. When the files cannot be
  // compared, as when the output does not exist yet, the error overload returns false instead of
  // throwing and the names are compared below.
  if (fs::equivalent(a, b, error)) {
    return true;
  }
  // Resolves the part of the path that exists and keeps the rest, then removes "." and ".." steps,
  // so "out/../a.dat" and "a.dat" agree even before the file is there.
  const auto resolved = [](const std::string& name) {
    std::error_code ignored;
    fs::path path = fs::weakly_canonical(fs::absolute(name, ignored), ignored);
    return path.lexically_normal();
  };
  return resolved(a) == resolved(b);
}

CLI::Validator PositiveNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double v = 0;
        if (!ReadNumber(text, v) || !(v > 0)) {
          return "needs a positive number, not " + text;
        }
        return "";
      },
      "POSITIVE");
}

CLI::Validator NonNegativeNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double v = 0;
        if (!ReadNumber(text, v) || !(v >= 0)) {
          return "needs a number of at least 0, not " + text;
        }
        return "";
      },
      "NUMBER>=0");
}

// On failure `values` keeps the items read before the bad one, so the caller must go by the return
// value. "1,2," fails because the text after the last comma is an empty item.
bool ParsePositiveList(const std::string& text, std::vector<double>& values) {
  values.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    double v = 0;
    if (!ReadNumber(item, v) || !(v > 0)) {
      return false;
    }
    values.push_back(v);
    if (comma == std::string::npos) {
      return true;
    }
    start = comma + 1;
  }
}

}  // namespace talmero::lbrf
