// The nuclide library's format: "NUC name value unit seconds members=... nlines=N"
// followed by N lines "LINE nuclide member type energy yield"; every other
// line is a '#' comment or blank.
#include "loaders/nuclide_library.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include <fstream>

#include "text/input_file.h"
#include "text/io_failure.h"
#include "text/text_line.h"

namespace talmero {
namespace {

// Parses the library in one pass, carrying one count between lines: how many LINE lines the latest
// NUC line is still owed. ReadNuclideLibrary splits each line at whitespace, so the amount of
// spacing has no meaning, and passes the words to NuclideOf or LineOf to be turned into records.
// Both receive the LineFailure made for the current line, so a fault found inside a single number
// still throws with the file and line. FindNuclide works on the finished library and does not
// touch the file.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

class LineFailure {
public:
  LineFailure(const std::string& file, std::size_t line) : file_(file), line_(line) {}
  [[noreturn]] void operator()(const std::string& what) const {
    throw IoFailure("Nuclide library mismatch", "read", file_,
                    "line " + std::to_string(line_) + ": " + what);
  }

private:
  // A reference, not a copy: the file name must outlive this object. ReadNuclideLibrary builds one
  // per line from its own parameter, which does.
  const std::string& file_;
  std::size_t line_;
};

double NumberOf(const std::string& word, const LineFailure& fail) {
  double value = 0;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that does not fit, so the end test rejects "1.5x". It
  // also accepts "inf" and "nan", which isfinite turns away.
  if (status != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    fail("the value \"" + word + "\" is not a number");
  }
  return value;
}

EmissionType TypeOf(const std::string& word, const LineFailure& fail) {
  if (word == "G") {
    return EmissionType::kGamma;
  }
  if (word == "X") {
    return EmissionType::kXRay;
  }
  if (word == "AQ") {
    return EmissionType::kAnnihilation;
  }
  fail("the emission type \"" + word + "\" is not G, X or AQ");
}

Nuclide NuclideOf(const std::vector<std::string>& words, const LineFailure& fail) {
  // NUC Co-60 5.2713 y 1.663496e+08 members=Co-60:1 nlines=5
  if (words.size() != 7 || !words[5].starts_with("members=") || !words[6].starts_with("nlines=")) {
    fail("a NUC line holds name, half-life, unit, seconds, members= and nlines=");
  }
  Nuclide nuclide;
  nuclide.name = words[1];
  nuclide.halfLife = words[2] + " " + words[3];
  nuclide.halfLifeSeconds = NumberOf(words[4], fail);
  // 8 is the length of "members=", so "members=Co-60:1" leaves "Co-60:1".
  nuclide.members = words[5].substr(8);
  return nuclide;
}

PhotonLine LineOf(const std::vector<std::string>& words, const Nuclide& nuclide,
                  const LineFailure& fail) {
  // LINE Co-60 Co-60 G 1.173230 9.985000e-01
  if (words.size() != 6) {
    fail("a LINE line holds nuclide, member, type, energy and yield");
  }
  if (words[1] != nuclide.name) {
    fail("a line of " + words[1] + " stands among those of " + nuclide.name);
  }
  PhotonLine line{words[2], TypeOf(words[3], fail), NumberOf(words[4], fail),
                  NumberOf(words[5], fail)};
  if (!(line.energy > 0) || !(line.yield > 0)) {
    fail("energy and yield must be above 0");
  }
  return line;
}

}  // namespace

NuclideLibrary ReadNuclideLibrary(const std::string& fileName) {
  CheckNotDirectory(fileName);
  CheckExists(fileName);
  std::ifstream in(fileName, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    throw IoFailure("Open failure", "open", fileName, "the file exists but cannot be read");
  }
  NuclideLibrary library;
  library.file = fileName;
  std::size_t due = 0;  // LINE lines still due to the last nuclide
  bool pendingLineFeed = false;
  std::size_t lineNumber = 0;
  for (std::string line; ReadTextLine(in, pendingLineFeed, line, fileName);) {
    ++lineNumber;
    const LineFailure fail(fileName, lineNumber);
    const std::vector<std::string> words = Words(line);
    if (words.empty() || words[0].starts_with("#")) {
      continue;
    }
    if (words[0] == "NUC") {
      if (due > 0) {
        fail("the nuclide before has " + std::to_string(due) + " lines fewer than its nlines");
      }
      library.nuclides.push_back(NuclideOf(words, fail));
      // Runs after NuclideOf, which has made sure that words[6] exists and starts with "nlines=";
      // "nlines=5" sets five lines due.
      due = static_cast<std::size_t>(NumberOf(words[6].substr(7), fail));
    } else if (words[0] == "LINE") {
      // The count is 0 until the first NUC line, so this test also keeps back() below from being
      // called on an empty list.
      if (due == 0) {
        fail("a LINE line beyond the nlines of its nuclide");
      }
      library.nuclides.back().lines.push_back(LineOf(words, library.nuclides.back(), fail));
      --due;
    } else {
      fail("a line must start with NUC, LINE or #");
    }
  }
  // Catches a file cut short, which no later NUC line would reveal. A file with only comments
  // passes and gives an empty library.
  if (due > 0) {
    LineFailure(fileName, lineNumber)("the file ends before the last nuclide's lines");
  }
  return library;
}

// The result points into the library's own vector, so it is valid only while that library lives
// and its list is unchanged. If a name occurs twice, the first entry is returned.
const Nuclide* FindNuclide(const NuclideLibrary& library, std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
      return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
      // tolower is undefined for negative values, which a plain char above 127 can have, hence the
      // casts.
      if (std::tolower(static_cast<unsigned char>(a[k])) !=
          std::tolower(static_cast<unsigned char>(b[k]))) {
        return false;
      }
    }
    return true;
  };
  for (const Nuclide& nuclide : library.nuclides) {
    if (same(nuclide.name, name)) {
      return &nuclide;
    }
  }
  return nullptr;
}

}  // namespace talmero
