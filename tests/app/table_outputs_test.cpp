// The CSV and JSON tables and the plot of a run against its report: the same
// cases and rows, every value equal to the report's printed digits, the same
// warnings; the plot has one curve per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if TALMERO_WITH_JSON
#include <nlohmann/json.hpp>
#endif

#include "tests/app/session_input.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// One dose-table row as the report prints it: its fields and the warning
// names of the lines before it.
struct PrintedRow {
  // The blank-separated words of the row, kept as text so that a comparison is of the digits
  // printed and not of rounded numbers.
  std::vector<std::string> fields;
  std::vector<std::string> warnings;
};
struct PrintedCase {
  // One of silo, wall or building, the same words the CSV and JSON tables use for the geometry.
  std::string geometry;
  std::vector<PrintedRow> rows;
};

// Maps a report warning line to the name the tables give it, by the first text found in the line.
// A line that matches none yields a string no table holds, so the comparison of warnings fails and
// shows the line.
std::string WarningName(const std::string& line) {
  const std::pair<const char*, const char*> kWarnings[] = {
      {"Detector inside silo", "detector_inside_silo"},
      {"Detector on source side", "detector_on_source_side"},
      {"Detector inside building", "detector_inside_building"},
      {"Detector sees source", "detector_sees_source"},
      {"Beyond the 3000 m range", "beyond_response_range"},
  };
  for (const auto& [text, name] : kWarnings) {
    if (line.find(text) != std::string::npos) {
      return name;
    }
  }
  return "unknown warning: " + line;
}

// Reads the report line by line: a heading opens a case, rules of dashes are counted to tell when
// the lines are table rows, and warnings are held until the row they precede. Rows go to the
// latest case, so a heading must come before its table.
std::vector<PrintedCase> PrintedCases(const std::string& report) {
  std::vector<PrintedCase> cases;
  std::istringstream lines(report);
  int rulesSeen = 0;  // of the current table: 2 after its head, 3 at its end
  std::vector<std::string> warnings;
  for (std::string line; std::getline(lines, line);) {
    // getline removes only the line feed; a carriage return left behind would hang on the line's
    // end.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.find("TALMERO 2.3: ") != std::string::npos) {
      const bool silo = line.find("Silo") != std::string::npos;
      const bool wall = line.find("Wall") != std::string::npos;
      // A heading with neither Silo nor Wall in it counts as a building.
      cases.push_back({silo ? "silo" : wall ? "wall" : "building", {}});
      rulesSeen = 0;
    } else if (line.starts_with("  ---")) {
      // The third rule takes the count to 3, so whatever follows the table matches no branch until
      // the next heading sets it back to 0.
      ++rulesSeen;
    } else if (rulesSeen == 2 && line.starts_with(" **** Warning:")) {
      warnings.push_back(WarningName(line));
    } else if (rulesSeen == 2) {
      PrintedRow row;
      std::istringstream fields(line);
      for (std::string field; fields >> field;) {
        row.fields.push_back(field);
      }
      row.warnings = std::move(warnings);
      // A moved-from vector has no specified content, so it is emptied before the next row's
      // warnings are gathered.
      warnings.clear();
      cases.back().rows.push_back(std::move(row));
    }
  }
  return cases;
}

// A value as an Fw.d field prints it, without its leading blanks.
std::string AsFixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  std::string printed = text;
  // The zero before the point is dropped: 0.25 with two digits gives .25, and -0.5 with one digit
  // gives -.5.
  if (printed.starts_with("0.")) {
    printed.erase(0, 1);
  } else if (printed.starts_with("-0.")) {
    printed.erase(1, 1);
  }
  // With no decimals snprintf writes no point, while the report does: 45 becomes "45.", and 0
  // becomes "0." because the zero was not followed by a point above.
  return digits == 0 ? printed + "." : printed;
}

// A value as 1P E13.4 prints it.
std::string AsExponent(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4E", value);
  return text;
}

// The printed fields a row's values give: S-D, g/cm^2 and three doses for the
// silo; X, S-D and two doses for the wall and the building.
std::vector<std::string> AsPrinted(const std::string& geometry, const std::vector<double>& v) {
  // The values come in the tables' column order: x, distance, mass distance, then the three doses.
  // The silo's row omits v[0]; the others omit v[2] and v[5].
  if (geometry == "silo") {
    return {AsFixed(v[1], 0), AsFixed(v[2], 2), AsExponent(v[3]), AsExponent(v[4]),
            AsExponent(v[5])};
  }
  return {AsFixed(v[0], 1), AsFixed(v[1], 1), AsExponent(v[3]), AsExponent(v[4])};
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) {
    parts.push_back(part);
  }
  // getline gives no last empty part, so "a," would yield one field instead of two. A CSV line
  // without warnings ends in just such an empty field.
  if (!text.empty() && text.back() == separator) {
    parts.push_back("");
  }
  return parts;
}

// The fields of a CSV line whose only quoted field is the title.
std::vector<std::string> CsvFields(const std::string& line) {
  const std::size_t open = line.find('"');
  if (open == std::string::npos) {
    return SplitOn(line, ',');
  }
  // The title may hold commas, so its end is sought as a quote followed by a comma, not as the
  // next comma.
  const std::size_t close = line.find("\",", open + 1);
  std::vector<std::string> fields = SplitOn(line.substr(0, open), ',');
  // The text before the quote ends in a comma, so its split ends in an empty part, which the title
  // replaces: 1,"A, B",silo gives 1, then A, B, then silo.
  fields.pop_back();
  fields.push_back(line.substr(open + 1, close - open - 1));
  const std::vector<std::string> rest = SplitOn(line.substr(close + 2), ',');
  fields.insert(fields.end(), rest.begin(), rest.end());
  return fields;
}

// An empty column becomes a zero that AsPrinted does not use for that geometry; the test checks
// separately which columns are empty.
double ValueOrZero(const std::string& field) {
  return field.empty() ? 0.0 : std::stod(field);
}

// The program runs once for the whole suite, and the tests only read the shared result and the
// cases parsed from its report.
class TableOutputs : public ::testing::Test {
protected:
  // The three containments and the lead-shielded wall (rows with warnings)
  // in one problem data file, on the shipped coefficient files.
  static void SetUpTestSuite() {
    ProgramRun run;
    run.shippedCoefficients = true;
    std::string cases = ReadSourceFile("examples/three-containments.inp");
    const std::string wall = ReadSourceFile("examples/wall-lead-shield.inp");
    // The wall's input is appended without its first line, so its case follows the three
    // containments as the fourth.
    cases += wall.substr(wall.find('\n') + 1);
    run.files["cases.inp"] = cases;
    run.arguments = {"--quiet", "--input", "cases.inp", "--csv", "doses.csv"};
#if TALMERO_WITH_JSON
    run.arguments.insert(run.arguments.end(), {"--json", "doses.json"});
#endif
#if TALMERO_WITH_PLOT
    run.arguments.insert(run.arguments.end(), {"--plot", "doses.svg"});
#endif
    result_ = new ProgramResult(RunProgram(run));
    // The report is looked up as three-containments.out although the input is cases.inp; at()
    // throws if the run left no such file.
    printed_ =
        new std::vector<PrintedCase>(PrintedCases(result_->files.at("three-containments.out")));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete printed_;
  }
  static ProgramResult* result_;
  static std::vector<PrintedCase>* printed_;
};
ProgramResult* TableOutputs::result_ = nullptr;
std::vector<PrintedCase>* TableOutputs::printed_ = nullptr;

TEST_F(TableOutputs, TheRunAndItsReport) {
  EXPECT_EQ(result_->status, 0) << result_->err;
  ASSERT_EQ(printed_->size(), 4u);
  EXPECT_EQ(printed_->at(3).geometry, "wall");
  EXPECT_EQ(printed_->at(3).rows.size(), 10u);
  // At least one row must carry a warning, or the comparisons of warnings below would only compare
  // empty lists.
  EXPECT_FALSE(printed_->at(3).rows.front().warnings.empty());
}

TEST_F(TableOutputs, CsvRowsAreTheReportRows) {
  std::istringstream csv(result_->files.at("doses.csv"));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,dose_rad_per_photon,"
                  "dose_R_per_photon,dose_R_m2_per_sr,warnings");
  std::size_t caseIndex = 0, rowIndex = 0;
  std::size_t lines = 0;
  while (std::getline(csv, line)) {
    ++lines;
    const std::vector<std::string> f = CsvFields(line);
    ASSERT_EQ(f.size(), 11u) << line;
    // Cases and rows are numbered from 1 in the table. A zero would wrap to a huge index, which
    // the bounds checks below refuse.
    caseIndex = std::stoul(f[0]) - 1;
    rowIndex = std::stoul(f[3]) - 1;
    ASSERT_LT(caseIndex, printed_->size());
    const PrintedCase& printed = printed_->at(caseIndex);
    ASSERT_LT(rowIndex, printed.rows.size());
    EXPECT_EQ(f[2], printed.geometry);
    const std::vector<double> values = {ValueOrZero(f[4]), ValueOrZero(f[5]), ValueOrZero(f[6]),
                                        ValueOrZero(f[7]), ValueOrZero(f[8]), ValueOrZero(f[9])};
    // The CSV value is formatted as the report would print it, so the two must agree in every
    // printed digit though the CSV may hold more.
    EXPECT_EQ(AsPrinted(printed.geometry, values), printed.rows[rowIndex].fields) << line;
    const std::vector<std::string> warnings =
        f[10].empty() ? std::vector<std::string>{} : SplitOn(f[10], ';');
    EXPECT_EQ(warnings, printed.rows[rowIndex].warnings) << line;
    // An empty field and a zero look alike after ValueOrZero, so the emptiness itself is checked
    // here: x is for wall and building only, the dose per steradian for the silo only.
    EXPECT_EQ(f[4].empty(), printed.geometry == "silo") << line;
    EXPECT_EQ(f[9].empty(), printed.geometry != "silo") << line;
  }
  // Four cases of ten rows. The loop checks only the lines it finds, so this count catches a table
  // that stops short.
  EXPECT_EQ(lines, 40u);
  EXPECT_NE(result_->files.at("doses.csv").find(",\"Silo of radius 5 m, Co-60\",silo,1,"),
            std::string::npos);
}

#if TALMERO_WITH_JSON
TEST_F(TableOutputs, JsonCasesAreTheReportCases) {
  using nlohmann::json;
  const json document = json::parse(result_->files.at("doses.json"));
  ASSERT_EQ(document["cases"].size(), printed_->size());
  for (std::size_t c = 0; c < printed_->size(); ++c) {
    SCOPED_TRACE(c);
    const json& one = document["cases"][c];
    const PrintedCase& printed = printed_->at(c);
    EXPECT_EQ(one["case"], c + 1);
    EXPECT_EQ(one["geometry"]["kind"], printed.geometry);
    ASSERT_EQ(one["rows"].size(), printed.rows.size());
    for (std::size_t j = 0; j < printed.rows.size(); ++j) {
      const json& row = one["rows"][j];
      // The two members that depend on the geometry are read with a default of 0.0, as they may be
      // absent; the others must be there.
      const std::vector<double> values = {
          row.value("x_m", 0.0),      row["distance_m"],        row["mass_distance_g_cm2"],
          row["dose_rad_per_photon"], row["dose_R_per_photon"], row.value("dose_R_m2_per_sr", 0.0)};
      EXPECT_EQ(AsPrinted(printed.geometry, values), printed.rows[j].fields) << row.dump();
      EXPECT_EQ(row["warnings"].get<std::vector<std::string>>(), printed.rows[j].warnings);
    }
  }
  const json& wall = document["cases"][3];
  EXPECT_EQ(wall["title"], "Wall with a 5 g/cm^2 lead slab over the source");
  // Parsed values are compared, so the order of members and the blanks do not matter, but an extra
  // or absent member fails.
  EXPECT_EQ(wall["geometry"], json::parse(R"({"kind":"wall","Hs":3.0,"Hd":-3.0,"R":6.0,
      "Zd":10.0,"Xd":50.0})"));
  EXPECT_EQ(wall["inputs"],
            json::parse(R"({"air_density_g_cm3":0.0012,"intermediate_distances":9,"gauss_order":16,
      "shield":{"material":"lead","thickness_g_cm2":5.0},
      "groups":[{"emid_MeV":0.662,"frequency":0.85},{"emid_MeV":1.17,"frequency":0.15}]})"));
  EXPECT_TRUE(document["cases"][0].contains("collimation_sr"));
}
#endif

#if TALMERO_WITH_PLOT
TEST_F(TableOutputs, PlotHasOneCurvePerCase) {
  const std::string& svg = result_->files.at("doses.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // Each curve is one polyline through its ten rows, in its own colour.
  const std::regex curve("<polyline[^>]*stroke=\"(#[0-9A-F]{6})\"[^>]*points=\"([^\"]*)\"");
  std::set<std::string> colours;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), curve); it != std::sregex_iterator();
       ++it) {
    const std::string points = (*it)[2];
    // Each point is written x,y, so ten commas mean ten points; polylines of another length are
    // not counted as curves.
    if (std::count(points.begin(), points.end(), ',') == 10) {
      colours.insert((*it)[1]);
    }
  }
  // Colours are gathered in a set, so two curves of the same colour count once and fail this
  // check.
  EXPECT_EQ(colours.size(), printed_->size());
}

// The README shows examples/three-containments.svg as what its batch command
// draws; after a change to the plot or the coefficient files, rerun that
// command and commit the picture it draws.
TEST(ExamplePicture, IsWhatTheExampleDraws) {
  ProgramRun run;
  run.shippedCoefficients = true;
  run.files["three-containments.inp"] = ReadSourceFile("examples/three-containments.inp");
  run.arguments = {"--quiet", "--input", "three-containments.inp", "--plot", "picture.svg"};
  const ProgramResult result = RunProgram(run);
  ASSERT_EQ(result.status, 0) << result.err;
  // Comparing inside EXPECT_TRUE keeps a failure from printing both pictures in full. The match is
  // byte for byte.
  EXPECT_TRUE(result.files.at("picture.svg") == ReadSourceFile("examples/three-containments.svg"));
}
#endif

}  // namespace
}  // namespace talmero::testing
