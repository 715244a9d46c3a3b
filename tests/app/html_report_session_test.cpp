// The HTML run report of --html: written beside the classic report (which
// stays byte for byte), naming the run's data files by SHA-256 and holding
// every case's inputs, accuracy statement, dose table and the plot; shown in
// a real browser (headless Chromium), where the rendered page must hold the
// tables and the plot. Also the rate-unit options and the plot of a huge
// activity, which must not end the run inside the plotting library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "output/sha256.h"
#include "tests/support/run_program.h"
#include "tests/support/whole_file.h"

namespace talmero::testing {
namespace {

namespace fs = std::filesystem;

ProgramRun SiloRun(std::vector<std::string> arguments) {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.files["silo.inp"] = ReadSourceFile("examples/silo.inp");
  run.files["accuracy.txt"] = ReadSourceFile("data/accuracy.txt");
  run.environment["SOURCE_DATE_EPOCH"] = "1766664000";
  return run;
}

const std::vector<std::string> kHtmlArguments = {
    "--input", "silo.inp", "--html", "silo.html", "--activity", "1e13", "--rate-unit", "R/h"};

TEST(HtmlReportSession, ThePageNamesTheRunAndItsDataFilesAndLeavesTheClassicReportAsItIs) {
  const ProgramResult classic = RunProgram(SiloRun({"--input", "silo.inp"}));
  const ProgramResult result = RunProgram(SiloRun(kHtmlArguments));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.files.at("silo.out"), classic.files.at("silo.out"));
  EXPECT_EQ(result.out, classic.out);
  const std::string& page = result.files.at("silo.html");
  for (const std::string& text : std::vector<std::string>{
           "2025-12-25T12:00:00Z",
           "talmero --input silo.inp --html silo.html --activity 1e13 --rate-unit R/h",
           Sha256Hex(result.files.at("silo.inp")), Sha256Hex(result.files.at("LOWGAM.DAT")),
           Sha256Hex(result.files.at("HIGHGAM.DAT")), Sha256Hex(result.files.at("accuracy.txt")),
           "Case 1: Open silo, two groups, no shield", "Exposure rate (R/h)",
           "Dose (rad per decay)", "Decays per hour", "1e+13 Bq", "<figure>\n<svg"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // Both group energies (0.5 and 1.25 MeV) lie between grid energies: the
  // rows on either side, and the off-grid check at 1.25 MeV.
  for (const char* energy :
       {"<td>0.4</td>", "<td>0.7</td>", "<td>1</td>", "<td>1.25</td>", "<td>2</td>"}) {
    EXPECT_NE(page.find(energy), std::string::npos) << energy;
  }
}

// The page in headless Chromium: its render check (a script run after
// layout) must count the ten dose-table rows and a plot of real width, in
// the DOM the browser built.
TEST(HtmlReportSession, TheRenderedPageShowsTheTableAndThePlot) {
  const char* browser = "/usr/bin/chromium";
  if (!fs::exists(browser)) {
    GTEST_SKIP() << "no " << browser << " to render the page";
  }
  const ProgramResult result = RunProgram(SiloRun(kHtmlArguments));
  ASSERT_EQ(result.status, 0) << result.err;
  char pattern[] = "/tmp/talmero-browser-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  WriteBytes(folder / "silo.html", result.files.at("silo.html"));
  fs::create_directory(folder / "profile");
  const std::string command =
      std::string("timeout 120 ") + browser +
      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir=" +
      (folder / "profile").string() + (geteuid() == 0 ? " --no-sandbox" : "") +
      " --dump-dom file://" + (folder / "silo.html").string() + " > " +
      (folder / "dom.html").string() + " 2> " + (folder / "browser.log").string();
  const int status = std::system(command.c_str());
  const std::string dom = ReadBytes(folder / "dom.html");
  const std::string log = ReadBytes(folder / "browser.log");
  fs::remove_all(folder);
  ASSERT_EQ(status, 0) << log;
  std::smatch check;
  ASSERT_TRUE(std::regex_search(
      dom, check,
      std::regex("<p id=\"render-check\" data-rows=\"(\\d+)\" data-plot-width=\"(\\d+)\">")))
      << dom.substr(0, 2000);
  EXPECT_EQ(check[1], "10");
  EXPECT_GT(std::stoi(check[2]), 300);
  EXPECT_NE(dom.find("<table class=\"dose\" id=\"dose-table-1\">"), std::string::npos);
  EXPECT_NE(dom.find("<figure>"), std::string::npos);
}

// The shipped accuracy tables are what tools/accuracy/accuracy_tables.py
// makes from the shipped fit reports; after a refit, rerun it and commit.
TEST(AccuracyTables, AreWhatTheScriptMakesFromTheFitReports) {
  const char* python = "/usr/bin/python3";
  if (!fs::exists(python)) {
    GTEST_SKIP() << "no " << python << " to run the script";
  }
  char pattern[] = "/tmp/talmero-accuracy-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const char* sets[] = {"data", "data/h10", "data/effective-ap", "data/effective-iso"};
  for (const char* set : sets) {
    fs::create_directories(folder / set);
    WriteBytes(folder / set / "fit-report.txt",
               ReadSourceFile(std::string(set) + "/fit-report.txt"));
  }
  const std::string command = "cd " + folder.string() + " && " + python + " " + TALMERO_SOURCE_DIR +
                              "/tools/accuracy/accuracy_tables.py > log 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << ReadBytes(folder / "log");
  for (const char* set : sets) {
    SCOPED_TRACE(set);
    EXPECT_TRUE(ReadBytes(folder / set / "accuracy.txt") ==
                ReadSourceFile(std::string(set) + "/accuracy.txt"));
  }
  fs::remove_all(folder);
}

// A case file's sources: the nuclides at their activities as written and in
// Bq, the photons per second and the lines left out below 0.02 MeV, on the
// page of every classic case a case becomes (here one per receptor); the
// nuclide library among the data files where it was read, and only there.
TEST(HtmlReportSession, ACaseFilesSourcesAndTheNuclideLibraryAreOnThePage) {
  const std::string structure =
      "structure = { kind = \"silo\", source_depth = \"2 m\", detector_depth = \"0 m\", "
      "radius = \"3 m\" }\nair = { density = \"0.0012 g/cm^3\" }\n"
      "receptors = { distances = [\"50 m\", \"120 m\"] }\n";
  const std::string nuclides =
      "[[case]]\nsource.nuclides = [ { nuclide = \"Am-241\", activity = \"27 mCi\" }, "
      "{ nuclide = \"Co-60\", activity = \"2 GBq\" } ]\n" +
      structure;
  const std::string lines =
      "[[case]]\nsource.lines = [ { energy = \"662 keV\", rate = \"3.2e9 /s\" } ]\n" + structure;
  const std::string library =
      std::string(TALMERO_SOURCE_DIR) + "/data/nuclides/photon_lines_icrp107.txt";
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "nuclides" : "lines only");
    ProgramRun run = SiloRun({"--quiet", "--case", "c.toml", "--html", "c.html"});
    run.files["c.toml"] = named ? nuclides + lines : lines;
    run.environment["TALMERO_DATA"] = std::string(TALMERO_SOURCE_DIR) + "/data";
    const ProgramResult result = RunProgram(run);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& page = result.files.at("c.html");
    const std::string linesSource =
        "<tr><th>Nuclides</th><td>not given: the case file gives photon lines and their "
        "rates</td></tr>\n<tr><th>Source photons per second</th><td>3.2e+09 (the groups, from "
        "0.02 MeV)</td></tr>\n<tr><th>Lines below 0.02 MeV, left out</th><td>none</td></tr>";
    const auto count = [&page](const std::string& text) {
      std::size_t n = 0;
      for (std::size_t at = page.find(text); at != std::string::npos;
           at = page.find(text, at + 1)) {
        ++n;
      }
      return n;
    };
    EXPECT_EQ(count(linesSource), 2u);
    EXPECT_EQ(count("<tr><td>nuclide library</td><td>" + library + "</td><td>" +
                    std::to_string(fs::file_size(library)) + "</td><td class=\"digest\">" +
                    Sha256Hex(ReadSourceFile("data/nuclides/photon_lines_icrp107.txt")) +
                    "</td></tr>"),
              named ? 1u : 0u);
    if (named) {
      EXPECT_EQ(count("<tr><th>Nuclide Am-241</th><td>27 mCi (9.99e+08 Bq)</td></tr>\n"
                      "<tr><th>Nuclide Co-60</th><td>2 GBq (2e+09 Bq)</td></tr>"),
                2u);
      // Am-241's neptunium L X-rays, as the run states them on the console.
      EXPECT_EQ(count("<tr><th>Lines below 0.02 MeV, left out</th><td>30 lines: "), 2u);
    }
  }
}

TEST(HtmlReportSession, UnusableRateUnitsAndHtmlFilesAreOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* err;
  };
  const Case kCases[] = {
      {{"--rate-unit", "uSv/h"},
       "talmero: --rate-unit needs --activity (talmero --help lists the options)\n"},
      {{"--activity", "1e9", "--rate-unit", "uSv/h"},
       "talmero: --rate-unit uSv/h does not fit --quantity air-dose (air-dose takes Gy/h or R/h; "
       "h10, effective-ap and effective-iso take Sv/h, uSv/h, mSv/h, mSv/y or mrem/h) (talmero "
       "--help lists the options)\n"},
      {{"--activity", "1e9", "--rate-unit", "mrad/h"},
       "talmero: --rate-unit: mrad/h not in {Sv/h,uSv/h,mSv/h,mSv/y,mrem/h,Gy/h,R/h} (talmero "
       "--help lists the options)\n"},
      {{"--csv", "t.csv", "--html", "./t.csv"},
       "talmero: --html and --csv name the same file ./t.csv (talmero --help lists the "
       "options)\n"},
      {{"--input", "silo.inp", "--html", "silo.inp"},
       "talmero: --html silo.inp would replace the input file silo.inp (talmero --help lists the "
       "options)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.back());
    const ProgramResult result = RunProgram(SiloRun(c.arguments));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

#if TALMERO_WITH_PLOT
// A finite activity whose doses reach 1e10 Gy/h or more (1e305 Bq once ended the
// process inside PLplot and left the report empty; the command line now
// stops at 1e30 Bq, the plot itself draws any magnitude, see the plot tests).
TEST(HtmlReportSession, AHugeActivityIsPlottedAndTheReportKept) {
  const ProgramResult classic = RunProgram(SiloRun({"--input", "silo.inp"}));
  const ProgramResult result = RunProgram(SiloRun(
      {"--input", "silo.inp", "--activity", "1e30", "--plot", "p.svg", "--html", "p.html"}));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.files.at("silo.out"), classic.files.at("silo.out"));
  EXPECT_NE(result.files.at("p.svg").find("</svg>"), std::string::npos);
  EXPECT_NE(result.files.at("p.html").find("</html>"), std::string::npos);
}
#endif

}  // namespace
}  // namespace talmero::testing
