// Small helpers for scripted sessions: typed lines joined into the bytes fed
// to standard input, the files a run leaves, and text searches that say what
// they looked for when they fail.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace talmero::testing {

// Each line followed by a line feed, as typed at the keyboard.
inline std::string Typed(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += '\n';
  }
  return bytes;
}

// The same bytes with every line feed preceded by a carriage return.
inline std::string WithCrLf(const std::string& bytes) {
  std::string converted;
  for (char c : bytes) {
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
}

// The names of the files a run left in its folder.
inline std::vector<std::string> FileNames(const ProgramResult& result) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : result.files) {
    names.push_back(name);
  }
  return names;
}

inline bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::size_t CountOf(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// The lines of the failure diagnostic: a line end, the failure, "- " and a reason.
inline bool IsFailureDiagnostic(const std::string& err) {
  if (err.size() < 2 || err[0] != '\n' || CountOf(err, "\n") != 3 || err.back() != '\n') {
    return false;
  }
  const std::size_t third = err.find('\n', 1) + 1;
  return err.compare(third, 2, "- ") == 0;
}

}  // namespace talmero::testing
