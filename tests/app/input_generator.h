// Generated input for the program, from a seed: sound cases written as a
// problem data file or as typed answers, coefficient files taken from the
// test fixtures, and the mutations that make them bad in the ways users and
// broken files do (values out of range, values that are no numbers, tokens
// missing or extra, control characters, lines cut short or swapped).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace talmero::testing {

class InputGenerator {
public:
  explicit InputGenerator(std::uint64_t seed) : random_(seed) {}

  // One to two sound cases of any geometry, written as the lines of a
  // problem data file after its report name line.
  std::vector<std::string> SoundCaseLines() {
    std::vector<std::string> lines;
    const int cases = Pick(4) == 0 ? 2 : 1;
    for (int k = 0; k < cases; ++k) {
      const SoundCase c = MakeSoundCase();
      lines.push_back("-");
      lines.push_back(c.title);
      lines.push_back(c.record);
      lines.insert(lines.end(), c.groups.begin(), c.groups.end());
      lines.push_back(c.geometry);
    }
    return lines;
  }

  // A problem data file: report name line and cases, then mutations.
  std::string ProblemDataFile() {
    std::vector<std::string> lines = SoundCaseLines();
    const int mutations = Pick(4);
    for (int m = 0; m < mutations; ++m) {
      if (Pick(2) == 0) {
        ReplaceValue(lines);
      } else {
        MutateLines(lines);
      }
    }
    std::string text = ReportName() + "\n";
    for (const std::string& line : lines) {
      text += line + "\n";
    }
    return MaybeCut(text);
  }

  // A keyboard session: the answers of one or two sound cases, then mutations.
  std::string KeyboardStream() {
    std::vector<std::string> answers = {"1", ReportName()};
    const int cases = Pick(4) == 0 ? 2 : 1;
    for (int k = 0; k < cases; ++k) {
      const SoundCase c = MakeSoundCase();
      answers.push_back(c.title);
      answers.push_back(std::to_string(c.geometryKind));
      answers.push_back(std::to_string(c.groups.size()));
      answers.insert(answers.end(), c.groups.begin(), c.groups.end());
      answers.push_back(c.airDensity);
      answers.push_back(c.rows);
      answers.push_back(std::to_string(c.shield));
      if (c.shield > 0) {
        answers.push_back(c.thickness);
      }
      answers.push_back(c.gaussOrder);
      answers.insert(answers.end(), c.geometryValues.begin(), c.geometryValues.end());
      answers.push_back(k + 1 < cases ? "y" : "n");
    }
    const int mutations = Pick(4);
    for (int m = 0; m < mutations; ++m) {
      if (Pick(2) == 0) {
        ReplaceValue(answers);
      } else {
        MutateLines(answers);
      }
    }
    std::string text;
    for (const std::string& answer : answers) {
      text += answer + "\n";
    }
    return MaybeCut(text);
  }

  // The options of tables, quantity and activity, each present or not, with
  // sound values mostly and hostile ones (inputs and coefficient names as
  // outputs, two outputs on one file, names too long, values that are no
  // finite number or exceed the bounds, unknown quantities) sometimes.
  std::vector<std::string> OptionArguments() {
    static const std::vector<std::string> kOutputs = {
        "problem.inp",          "LOWGAM.DAT",     "./HIGHGAM.DAT", "out.txt",           "t.csv", "",
        std::string(5000, 'n'), "h10/LOWGAM.DAT", "t.json",        "no/such/folder.csv"};
    static const std::vector<std::string> kQuantities = {"air-dose", "h10", "effective-ap", "H10",
                                                         ""};
    static const std::vector<std::string> kActivities = {
        "3.7e10", "1e30", "1e31", "inf", "nan", "-1", "0", "1e-300", "abc", "1e308", "2e9"};
    static const std::vector<std::string> kYields = {"0.85", "1e6", "1e7", "0", "inf", "2"};
    std::vector<std::string> arguments;
    const auto add = [&](const char* option, const std::string& sound,
                         const std::vector<std::string>& others) {
      arguments.push_back(option);
      arguments.push_back(Pick(4) != 0 ? sound : others[PickIndex(others.size())]);
    };
    if (Pick(3) != 0) {
      add("--csv", "t.csv", kOutputs);
    }
    if (Pick(2) == 0) {
      add("--json", "t.json", kOutputs);
    }
    if (Pick(3) == 0) {
      add("--plot", Pick(2) == 0 ? "t.svg" : "t.png", kOutputs);
    }
    if (Pick(2) == 0) {
      add("--quantity", "h10", kQuantities);
    }
    if (Pick(2) == 0) {
      add("--activity", "3.7e10", kActivities);
      if (Pick(2) == 0) {
        add("--photons-per-decay", "0.85", kYields);
      }
    }
    if (Pick(8) == 0 && !arguments.empty()) {
      arguments.push_back(arguments[arguments.size() - 2]);  // an option twice
      arguments.push_back(arguments[arguments.size() - 2]);
    }
    return arguments;
  }

  // A keyboard session cut after one of its answers, or inside one, so that
  // a signal finds the program at one of its questions.
  std::string KeyboardStreamCutShort() {
    const std::string whole = KeyboardStream();
    std::vector<std::size_t> lineEnds;
    for (std::size_t k = 0; k < whole.size(); ++k) {
      if (whole[k] == '\n') {
        lineEnds.push_back(k + 1);
      }
    }
    return lineEnds.empty() ? whole : whole.substr(0, lineEnds[PickIndex(lineEnds.size())]);
  }

  // A coefficient file with one to three mutations of its numbers and lines.
  std::string CoefficientFile(const std::string& sound) {
    std::vector<std::string> lines = SplitLines(sound);
    const int mutations = 1 + Pick(3);
    for (int m = 0; m < mutations; ++m) {
      MutateLines(lines);
    }
    std::string text;
    for (const std::string& line : lines) {
      text += line + "\n";
    }
    return MaybeCut(text);
  }

  std::size_t PickIndex(std::size_t n) {
    return static_cast<std::size_t>(Pick(static_cast<int>(n)));
  }

  int Pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
  }

private:
  struct SoundCase {
    std::string title;
    int geometryKind = 1;
    std::string airDensity;
    std::string rows;
    int shield = 0;
    std::string thickness;
    std::string gaussOrder;
    std::vector<std::string> groups;
    std::string record;
    std::vector<std::string> geometryValues;
    std::string geometry;
  };

  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  double LogUniform(double low, double high) {
    return std::exp(Uniform(std::log(low), std::log(high)));
  }

  static std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
  }

  // Lower-case letters, digits and blanks only: a title never spells the
  // names the field editor gives a NaN or an infinity.
  std::string Title() {
    static const std::string kLetters = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    std::string title;
    const int length = Pick(30);
    for (int k = 0; k < length; ++k) {
      title += kLetters[static_cast<std::size_t>(Pick(static_cast<int>(kLetters.size())))];
    }
    return title;
  }

  std::string ReportName() {
    static const std::vector<std::string> kNames = {
        "",          "problem.inp", "LOWGAM.DAT", " ./HIGHGAM.DAT ", std::string("out\0.txt", 8),
        "out\t.txt", ".",           "out.txt",    "report.txt",
    };
    return Pick(5) == 0 ? kNames[static_cast<std::size_t>(Pick(static_cast<int>(kNames.size())))]
                        : "out.txt";
  }

  SoundCase MakeSoundCase() {
    SoundCase c;
    c.title = Title();
    c.geometryKind = 1 + Pick(3);
    const double rho = Pick(2) == 0 ? 0.0012 : LogUniform(1e-7, 0.01);
    c.airDensity = Number(rho);
    c.rows = std::to_string(Pick(13));
    c.shield = Pick(5);
    c.thickness = Number(Pick(4) == 0 ? 0.0 : LogUniform(0.01, 200.0));
    static const char* const kOrders[] = {"4", "8", "8", "16", "32"};
    c.gaussOrder = kOrders[Pick(5)];
    const int groups = Pick(5);
    for (int g = 0; g < groups; ++g) {
      const double emid = LogUniform(0.02, c.shield > 0 ? 10.0 : 100.0);
      c.groups.push_back(Number(emid) + ", " + Number(Uniform(0.0, 1.0)));
    }
    c.record = std::to_string(c.geometryKind) + ", " + c.airDensity + ", " + c.rows + ", " +
               std::to_string(c.shield) + ", " + c.thickness + ", " + c.gaussOrder + ", " +
               std::to_string(groups);
    // Lengths in metres, of any scale a user might type.
    auto length = [&] { return LogUniform(0.01, 5000.0); };
    const double Hs = length();
    const double Hd = Uniform(-2.0, 1.0) * Hs;
    switch (c.geometryKind) {
    case 1: {
      const double R = length();
      c.geometryValues = {Number(Hs), Number(Hd), Number(R), Number(R * Uniform(1.01, 50.0))};
      break;
    }
    case 2: {
      const double R = length();
      c.geometryValues = {Number(Hs), Number(Hd), Number(R), Number(Uniform(-2.0, 2.0) * R),
                          Number(R * Uniform(1.01, 50.0))};
      break;
    }
    default: {
      const double Y1 = length();
      const double Y2 = length();
      c.geometryValues = {Number(Hs),
                          Number(Hd),
                          Number(length()),
                          Number(length()),
                          Number(Y1),
                          Number(Y2),
                          Number(Uniform(-0.99, 0.99) * (Pick(2) == 0 ? Y1 : Y2)),
                          Number(length() * Uniform(0.1, 40.0))};
      break;
    }
    }
    for (const std::string& value : c.geometryValues) {
      c.geometry += (c.geometry.empty() ? "" : ", ") + value;
    }
    return c;
  }

  // Values that reach the edges of what the program accepts, and beyond;
  // two times in three a number, else any token.
  std::string InterestingToken() {
    static const std::vector<std::string> kNumbers = {
        "-1e300",  "1e300",  "-1e5", "1e5",   "-1e308",     "1e308",    "-60",   "-1",   "0",
        "1e-300",  "1e-8",   "1.2",  "10001", "1e-400",     "4.9e-324", "-0.5",  "1e20", "1.1e20",
        "-1e-300", "100001", "1e-7", "0.01",  "2147483646", "1e-3",     "-1e-3", "9e-4", "9e4",
    };
    if (Pick(3) != 0) {
      return kNumbers[static_cast<std::size_t>(Pick(static_cast<int>(kNumbers.size())))];
    }
    static const std::vector<std::string> kTokens = {
        "-1",       "0",      "-0",         "1e-400",      "1e400",      "1e308", "-1e308",
        "4.9e-324", "1e-300", "2147483647", "-2147483648", "2147483648", "10001", "-60",
        "-1e5",     "1e5",    "1.00001e5",  "100001",      "1.2",        "1e-8",  "0.011",
        "7",        "4",      "5",          "-7",          "nan",        "inf",   "infinity",
        "3.5",      "2m",     "abc",        ",",           "/",          "2*",    "0*1",
        "3*1",      "",       "1d300",      "+",           "-",          ".",     "1e",
        "1.2.3",    "12",     "0.0012",     "1e-5",        "100",        "0.02",  "10.5",
        "15",       "99",     "100",        "1e-30",       "y",
    };
    return kTokens[static_cast<std::size_t>(Pick(static_cast<int>(kTokens.size())))];
  }

  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) {
        end = text.size();
      }
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }

  // The start and length of each blank- or comma-separated token of a line.
  static std::vector<std::pair<std::size_t, std::size_t>> Tokens(const std::string& line) {
    std::vector<std::pair<std::size_t, std::size_t>> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
      const std::size_t start = line.find_first_not_of(" ,\t", pos);
      if (start == std::string::npos) {
        break;
      }
      std::size_t end = line.find_first_of(" ,\t", start);
      if (end == std::string::npos) {
        end = line.size();
      }
      tokens.emplace_back(start, end - start);
      pos = end;
    }
    return tokens;
  }

  // One value of a line that holds numbers replaced by an interesting one.
  void ReplaceValue(std::vector<std::string>& lines) {
    std::vector<std::size_t> numeric;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (!lines[k].empty() && lines[k].find_first_of("0123456789") != std::string::npos) {
        numeric.push_back(k);
      }
    }
    if (numeric.empty()) {
      return;
    }
    std::string& line =
        lines[numeric[static_cast<std::size_t>(Pick(static_cast<int>(numeric.size())))]];
    const auto tokens = Tokens(line);
    const auto [start, size] =
        tokens[static_cast<std::size_t>(Pick(static_cast<int>(tokens.size())))];
    line.replace(start, size, InterestingToken());
  }

  void MutateLines(std::vector<std::string>& lines) {
    if (lines.empty()) {
      lines.push_back(InterestingToken());
      return;
    }
    std::string& line = lines[static_cast<std::size_t>(Pick(static_cast<int>(lines.size())))];
    const auto tokens = Tokens(line);
    switch (Pick(9)) {
    case 0:
    case 1:
    case 2:  // a value replaced by an interesting one
      if (!tokens.empty()) {
        const auto [start, size] =
            tokens[static_cast<std::size_t>(Pick(static_cast<int>(tokens.size())))];
        line.replace(start, size, InterestingToken());
        break;
      }
      line = InterestingToken();
      break;
    case 3:  // a value missing
      if (!tokens.empty()) {
        const auto [start, size] =
            tokens[static_cast<std::size_t>(Pick(static_cast<int>(tokens.size())))];
        line.erase(start, size);
      }
      break;
    case 4:  // a value extra
      line.insert(
          tokens.empty()
              ? line.size()
              : tokens[static_cast<std::size_t>(Pick(static_cast<int>(tokens.size())))].first,
          InterestingToken() + " ");
      break;
    case 5: {  // a control character
      static const char kControls[] = {'\0', '\t', '\r', '\x1b', '\x7f', '\x01', '\f'};
      line.insert(line.empty() ? 0 : static_cast<std::size_t>(Pick(static_cast<int>(line.size()))),
                  1, kControls[Pick(7)]);
      break;
    }
    case 6: {  // a line lost
      lines.erase(lines.begin() + Pick(static_cast<int>(lines.size())));
      break;
    }
    case 7: {  // a line twice
      const std::size_t k = static_cast<std::size_t>(Pick(static_cast<int>(lines.size())));
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), lines[k]);
      break;
    }
    default: {  // two lines swapped
      const std::size_t a = static_cast<std::size_t>(Pick(static_cast<int>(lines.size())));
      const std::size_t b = static_cast<std::size_t>(Pick(static_cast<int>(lines.size())));
      std::swap(lines[a], lines[b]);
      break;
    }
    }
  }

  // Now and then the text ends early, at any byte.
  std::string MaybeCut(const std::string& text) {
    if (text.empty() || Pick(10) != 0) {
      return text;
    }
    return text.substr(0, static_cast<std::size_t>(Pick(static_cast<int>(text.size()))));
  }

  std::mt19937_64 random_;
};

}  // namespace talmero::testing
