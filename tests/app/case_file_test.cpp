// Case files: the examples' case files give the reports, consoles and tables
// of their classic problem data files byte for byte; a case file of nuclides
// gives the doses of the classic file it writes; a classic file turned into a
// case file runs as itself; and every fault of a case file is one line
// naming the file, the line and the key, with nothing computed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/case_file.h"
#include "engine/compute_case.h"
#include "loaders/nuclide_library.h"
#include "output/csv_table.h"
#include "physics/three_parameter_response.h"
#include "tests/app/session_input.h"
#include "tests/support/fixture_tables.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// Runs the program on small sets of files through RunWith and compares what comes back: the exit
// status, the two output streams and the files left behind. The equality tests run one problem by
// two routes, a classic file and a case file, and want identical text, so no tolerance hides a
// difference. The engine test also reads a case file inside the test process, turns it into
// SkyshineCase records and computes them with ComputeCase, then holds the results against the
// program's own CSV rows. Expected error and listing texts are spelled out in full, so a changed
// wording has to be changed here too.
const std::string kDataFolder = std::string(TALMERO_SOURCE_DIR) + "/data";

// Takes its files and arguments by value and moves them on, so a braced list can be passed and a
// caller's map stays as it was. The result's files hold the inputs as well as what the run wrote,
// which lets a test check that an input was left alone.
ProgramResult RunWith(std::map<std::string, std::string> files,
                      std::vector<std::string> arguments) {
  ProgramRun run;
  run.files = std::move(files);
  run.arguments = std::move(arguments);
  run.environment = {{"TALMERO_DATA", kDataFolder}};  // the nuclide library
  return RunProgram(run);
}

// Both runs get the same two files and differ in the option that picks one of them. The report is
// looked up as the example's name with .out, a name the command line does not give: it has to come
// from inside the classic file and the case file alike.
TEST(CaseFile, TheExamplesCaseFilesAreTheirClassicFiles) {
  for (const char* example :
       {"silo", "wall-lead-shield", "building-groups", "three-containments"}) {
    // Names the example in a failure message; the checks below are the same lines for the four
    // examples and could not be told apart otherwise.
    SCOPED_TRACE(example);
    const std::string name = example;
    const std::map<std::string, std::string> files = {
        {name + ".inp", ReadSourceFile("examples/" + name + ".inp")},
        {name + ".toml", ReadSourceFile("examples/" + name + ".toml")}};
    const ProgramResult classic = RunWith(files, {"--input", name + ".inp", "--csv", "doses.csv"});
    const ProgramResult keyed = RunWith(files, {"--case", name + ".toml", "--csv", "doses.csv"});
    // The classic run is the yardstick, so its failure ends the test at once, the remaining
    // examples included. A failed status of the keyed run is recorded and the comparison goes on,
    // to show how far the two differ.
    ASSERT_EQ(classic.status, 0) << classic.err;
    EXPECT_EQ(keyed.status, 0) << keyed.err;
    EXPECT_EQ(keyed.err, "");
    EXPECT_EQ(keyed.out, classic.out);
    // at() throws when the run wrote no such file, so a missing report fails the test instead of
    // comparing as an empty text.
    EXPECT_EQ(keyed.files.at(name + ".out"), classic.files.at(name + ".out"));
    EXPECT_EQ(keyed.files.at("doses.csv"), classic.files.at("doses.csv"));
  }
}

TEST(CaseFile, AClassicFileTurnedIntoACaseFileRunsAsItself) {
  const std::string classicFile = ReadSourceFile("examples/three-containments.inp");
  // The converter prints the case file on standard output; converted.out is therefore the whole
  // text of three.toml below, and a stray message on that stream would end up in the case file.
  const ProgramResult converted = RunWith({{"three.inp", classicFile}}, {"--to-case", "three.inp"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  const ProgramResult classic = RunWith({{"three.inp", classicFile}}, {"--input", "three.inp"});
  const ProgramResult keyed = RunWith({{"three.toml", converted.out}}, {"--case", "three.toml"});
  EXPECT_EQ(keyed.status, 0) << keyed.err;
  EXPECT_EQ(keyed.out, classic.out);
  // The inputs are called three.inp and three.toml, yet the report is three-containments.out: its
  // name is part of the problem data and has to survive the conversion.
  EXPECT_EQ(keyed.files.at("three-containments.out"), classic.files.at("three-containments.out"));
}

// Co-60 from the library: the written classic file (the groups' shares of
// the photons) gives the same report, and the case's tables carry the rate
// of its 1.998e13 photons per second.
TEST(CaseFile, NuclidesGiveTheDosesOfTheirClassicFile) {
  const std::map<std::string, std::string> files = {
      {"co60.toml", ReadSourceFile("examples/co60-silo.toml")}};
  // With --write-classic the case file is turned into a classic file under the given name.
  // Standard output must stay empty, and the file is picked up from the result to be run by itself
  // further down.
  const ProgramResult written =
      RunWith(files, {"--case", "co60.toml", "--write-classic", "co60.inp"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  const std::string classicFile = written.files.at("co60.inp");
  // Asks for the classic file to be written over the case file being read. The leading ./ makes
  // the two names differ as text while they mean the same file, so a plain comparison of names
  // would not notice. The run must end with status 2 and leave the case file's bytes as they were.
  const ProgramResult replacing =
      RunWith(files, {"--case", "co60.toml", "--write-classic", "./co60.toml"});
  EXPECT_EQ(replacing.status, 2);
  EXPECT_EQ(replacing.files.at("co60.toml"), files.at("co60.toml"));
  // The group at 0.34714 MeV has 7.5e-05 photons per decay out of about 1.99849, a share of
  // 3.75284e-05. The share is written with 17 significant digits, enough for a double to be read
  // back unchanged; fewer digits could make the reports compared below differ.
  EXPECT_NE(classicFile.find("\n0.34714, 3.7528352670442516e-05\n"), std::string::npos)
      << classicFile;

  // The classic run is told its quantity by --quantity h10, while the keyed run gets no such
  // option: there the case file has to choose it. Without the option here the two reports would be
  // of different quantities.
  const ProgramResult classic =
      RunWith({{"co60.inp", classicFile}}, {"--quiet", "--quantity", "h10", "--input", "co60.inp"});
  const ProgramResult keyed = RunWith(files, {"--quiet", "--case", "co60.toml", "--csv", "t.csv"});
  ASSERT_EQ(keyed.status, 0) << keyed.err;
  EXPECT_EQ(classic.status, 0) << classic.err;
  EXPECT_EQ(keyed.files.at("co60-silo.out"), classic.files.at("co60-silo.out"));
  // The table belongs to the keyed run. Its header shows the chosen quantity twice, as the dose
  // column h10 and as the rate column h10_Sv_per_h.
  const std::string& csv = keyed.files.at("t.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,h10,h10_Sv_per_h,warnings");
  // One line end for the header and 20 for the rows, which also shows that the last row is ended.
  EXPECT_EQ(CountOf(csv, "\n"), 21u);
}

// Each case's rates are those of its own source: twice the activity, twice
// the rate, the dose per photon the same.
TEST(CaseFile, EachCaseHasTheRateOfItsOwnSource) {
  std::string file;
  // Appends two [[case]] tables to one file that are the same but for the activity, so a
  // difference between their rows can come from the source alone.
  for (const char* activity : {"1 GBq", "2 GBq"}) {
    file += std::string("[[case]]\nsource.nuclides = [ { nuclide = \"Cs-137\", activity = \"") +
            activity +
            "\" } ]\nstructure = { kind = \"silo\", source_depth = \"2 m\", "
            "detector_depth = \"0 m\", radius = \"3 m\" }\n"
            "air = { density = \"0.0012 g/cm^3\" }\nreceptors = { distances = [\"50 m\"] }\n";
  }
  const ProgramResult run =
      RunWith({{"c.toml", file}}, {"--quiet", "--case", "c.toml", "--csv", "t.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Skips the header and splits the rows at commas. The split knows nothing of quoting, so the
  // column numbers used below hold as long as no field, a title for example, contains a comma.
  std::istringstream csv(run.files.at("t.csv"));
  std::string line;
  std::getline(csv, line);
  std::vector<std::vector<std::string>> rows;
  while (std::getline(csv, line)) {
    rows.emplace_back();
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) {
      rows.back().push_back(field);
    }
  }
  ASSERT_EQ(rows.size(), 2u);
  // Column 7 is compared as text, so the dose per photon must agree to the last printed digit.
  EXPECT_EQ(rows[0].at(7), rows[1].at(7));                              // dose per photon
  // Exact equality is right here: doubling a binary floating-point number changes its exponent and
  // not its digits, so twice the first rate is the second rate without rounding, provided that the
  // table prints enough digits to read both back.
  EXPECT_EQ(2 * std::stod(rows[0].at(10)), std::stod(rows[1].at(10)));  // dose_rate_Gy_per_h
}

// The case file's output units name the tables' rate column.
TEST(CaseFile, OutputUnitsChooseTheRateUnit) {
  // output_units stands before the first [[case]] because in TOML a key after a table header
  // belongs to that table; moved below it, the line would be a key of the case instead of the
  // file.
  const std::string file =
      "output_units = \"R/h\"\n[[case]]\nsource.nuclides = [ { nuclide = \"Cs-137\", "
      "activity = \"1 GBq\" } ]\nstructure = { kind = \"silo\", source_depth = \"2 m\", "
      "detector_depth = \"0 m\", radius = \"3 m\" }\nair = { density = \"0.0012 g/cm^3\" }\n"
      "receptors = { distances = [\"50 m\"] }\n";
  const ProgramResult run =
      RunWith({{"c.toml", file}}, {"--quiet", "--case", "c.toml", "--csv", "t.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& csv = run.files.at("t.csv");
  // Cuts out the header line, so that R_per_h is looked for in the column names and not in the
  // rows.
  const std::string head = csv.substr(0, csv.find('\n'));
  EXPECT_NE(head.find("R_per_h"), std::string::npos) << head;
}

// With --photons-per-decay the frequencies must be the groups' shares of
// the photons: yields per decay would count the photons twice.
TEST(CaseFile, PhotonsPerDecayNeedsFrequenciesSummingToOne) {
  // The two frequencies are yields per decay: 0.9985 + 0.99983 = 1.99833, the sum that the
  // expected message quotes. Shares of the photons would be about 0.49967 and 0.50033.
  const std::string yields = "out.txt\n-\nCo-60\n1, 0.0012, 0, 0, 0., 8, 2\n1.17323, 0.9985\n"
                             "1.33249, 0.99983\n2., -1., 3., 100.\n";
  const ProgramResult result =
      RunWith({{"co60.inp", yields}},
              {"--input", "co60.inp", "--activity", "1e13", "--photons-per-decay", "1.9983"});
  EXPECT_EQ(result.status, 1);
  // The fault is reported twice: standard error gets one line with the file, the case and the sum,
  // and the console gets the short message and the stop line checked below, with its CR LF line
  // ends.
  EXPECT_EQ(result.err,
            "Error in data file co60.inp, case 1: the group frequencies sum to 1.99833; with "
            "--photons-per-decay they must be the groups' shares of the photons, summing to 1 "
            "(without it they are photons per decay).\n");
  EXPECT_TRUE(EndsWith(result.out, "Frequencies must sum to 1 with --photons-per-decay.\r\n"
                                   "Stop - Program terminated.\r\n"))
      << result.out;
}

TEST(CaseFile, FaultsNameTheFileTheLineAndTheKey) {
  const std::string head = "[[case]]\ntitle = \"t\"\nsource.groups = [ { energy = \"1 MeV\", "
                           "frequency = 1 } ]\n";
  const std::string silo = "structure = { kind = \"silo\", source_depth = \"2 m\", "
                           "detector_depth = \"0 m\", radius = \"3 m\" }\n";
  const std::string air = "air = { density = \"0.0012 g/cm^3\" }\n";
  const std::string receptors = "receptors = { stop = \"100 m\", count = 4 }\n";
  // A row is a whole case file with a single fault in it and the message expected for that fault.
  // The common beginning and the final full stop are left out of error and are added in the loop.
  struct Case {
    const char* what;
    std::string file;
    std::string error;  // after "Error in case file c.toml, "
  };
  const Case kCases[] = {
      {"a length without its unit",
       head +
           "structure = { kind = \"silo\", source_depth = 2, detector_depth = \"0 m\", "
           "radius = \"3 m\" }\n" +
           air + receptors,
       "line 4, case 1, key structure.source_depth: the value 2 has no unit; write it in quotes "
       "with one of m, cm, mm, km, ft, in (\"2 m\")"},
      {"an unknown unit", head + silo + air + "receptors = { stop = \"100 yd\", count = 4 }\n",
       "line 6, case 1, key receptors.stop: the unit \"yd\" of \"100 yd\" is unknown; give one of "
       "m, cm, mm, km, ft, in"},
      {"an unknown key", head + silo + air + receptors + "shielding = \"lead\"\n",
       "line 7, case 1, key shielding: the key is unknown; the keys here are title, gauss_order, "
       "source, structure, shield, air, receptors"},
      {"an air density out of range",
       head + silo + "air = { density = \"1.2 g/cm^3\" }\n" + receptors,
       "line 5, case 1, key air.density: the value is out of range; it must be from 1e-7 to "
       "0.01 g/cm^3"},
      {"a missing key", head + silo + receptors, "line 1, case 1, key air: the key is missing"},
      {"a nuclide not in the library",
       "[[case]]\nsource.nuclides = [ { nuclide = \"Co-61\", activity = \"1 GBq\" } ]\n" + silo +
           air + receptors,
       "line 2, case 1, key source.nuclides.nuclide: the nuclide \"Co-61\" is not in the library "
       "(talmero nuclides lists it)"},
      {"an activity without its unit",
       "[[case]]\nsource.nuclides = [ { nuclide = \"Co-60\", activity = 1e9 } ]\n" + silo + air +
           receptors,
       "line 2, case 1, key source.nuclides.activity: the value 1e+09 has no unit; write it in "
       "quotes with one of Bq, kBq, MBq, GBq, TBq, PBq, Ci, mCi, uCi, kCi (\"1e+09 Bq\")"},
      {"a receptor inside the silo",
       head + silo + air + "receptors = { distances = [\"2 m\", \"50 m\"] }\n",
       "line 6, case 1, key receptors: every distance of a silo must lie beyond its radius"},
      {"a shield over a group above 10 MeV",
       "[[case]]\nsource.groups = [ { energy = \"12 MeV\", frequency = 1 } ]\n" + silo +
           "shield = { material = \"iron\", thickness = \"5 cm\" }\n" + air + receptors,
       "line 4, case 1, key shield.material: a shielded source must have every group at or below "
       "10 MeV, and group 1 lies at 12 MeV"},
      {"a title of two lines",
       "[[case]]\ntitle = \"\"\"one\ntwo\"\"\"\nsource.groups = [ { energy = \"1 MeV\", "
       "frequency = 1 } ]\n" +
           silo + air + receptors,
       "line 2, case 1, key title: a title must not hold control characters other than tabs"},
      {"a rate unit of another quantity",
       "output_units = \"uSv/h\"\n" + head + silo + air + receptors,
       "line 1, key output_units: the unit \"uSv/h\" is no unit of air-dose (Gy/h or R/h for "
       "air-dose; uSv/h, mSv/h, mSv/y or mrem/h otherwise)"},
      {"not TOML", head + "structure = {\n",
       "line 4: the file is not valid TOML: Error while parsing inline table: expected key or "
       "closing '}', saw '\\n'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = RunWith({{"c.toml", c.file}}, {"--case", "c.toml"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The whole stream is compared, so a second message or a trailing line would fail as well.
    EXPECT_EQ(result.err, "Error in case file c.toml, " + c.error + ".\n");
    // What is left in the folder is the case file and the two coefficient files that RunProgram's
    // result also lists; a report begun before the fault was found would show up here. The
    // parentheses around the vector keep the commas in its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(FileNames(result), (std::vector<std::string>{"HIGHGAM.DAT", "LOWGAM.DAT", "c.toml"}));
  }
}

// The engine's records of a case file: one per classic case, with the
// values of the case file in the engine's units.
TEST(CaseFile, TheEngineRecordsHoldTheCaseFilesValues) {
  // The values are chosen to show a conversion or a sign: a negative detector depth, a thickness
  // in cm that becomes a mass thickness, and an activity in Ci.
  const std::string file =
      "[[case]]\ntitle = \"Cs-137\"\n"
      "source.nuclides = [ { nuclide = \"Cs-137\", activity = \"2 Ci\" } ]\n"
      "structure = { kind = \"wall\", source_depth = \"2 m\", detector_depth = \"-1 m\", "
      "source_to_wall = \"3 m\", detector_offset = \"1 m\" }\n"
      "shield = { material = \"concrete\", thickness = \"10 cm\" }\n"
      "air = { density = \"0.0012 g/cm^3\" }\n"
      "receptors = { start = \"20 m\", stop = \"400 m\", count = 4, spacing = \"log\" }\n";
  // ReadCaseFile reads from disk, so the text needs a real file. The process number in the
  // folder's name keeps test processes running at the same time out of each other's files.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("talmero-case-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string name = (folder / "c.toml").string();
  // The stream is a temporary: it is closed at the end of this statement, so the text is on disk
  // before the file is read.
  std::ofstream(name) << file;
  const NuclideLibrary library =
      ReadNuclideLibrary(kDataFolder + "/nuclides/photon_lines_icrp107.txt");
  // The reader gets a function that yields the library. Its return type is written out because a
  // lambda would otherwise return the library by value, a copy, and not a reference to the one
  // above.
  const CaseFile caseFile =
      ReadCaseFile(name, [&library]() -> const NuclideLibrary& { return library; });
  // The folder can go now: the steps below work on the parsed caseFile, and the program run at the
  // end gets its text from the string.
  std::filesystem::remove_all(folder);
  const auto response =
      std::make_shared<ThreeParameterResponse>(FixtureTables(), DoseQuantity::kAirDose);
  // One [[case]] gives four records, one for each of the four log-spaced distances. The assertion
  // guards the indexing of cases and kReceptors that follows.
  const std::vector<SkyshineCase> cases = SkyshineCasesOf(caseFile, response);
  ASSERT_EQ(cases.size(), 4u);
  EXPECT_EQ(cases[0].shield.thickness, 23.0);  // 10 cm of concrete at 2.3 g/cm^3

  // Log-spaced receptors are one classic case of one row each.
  const double kReceptors[] = {20.0, 20.0 * std::pow(20.0, 1.0 / 3), 20.0 * std::pow(20.0, 2.0 / 3),
                               400.0};
  // From 20 m to 400 m is a factor of 20, so with four points the step is the cube root of 20,
  // about 2.714: 20, 54.3, 147.4 and 400 m. The other values come from the shared case and must be
  // the same in the four records.
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(cases[k].receptors.rowCount, 1);
    EXPECT_EQ(cases[k].receptors.Xd, kReceptors[k]);
    EXPECT_EQ(cases[k].receptors.offset, 1.0);
    EXPECT_EQ(cases[k].receptors.Hd, -1.0);
    EXPECT_EQ(cases[k].source.Hs, 2.0);
    EXPECT_EQ(std::get<WallStructure>(cases[k].structure).R, 3.0);
  }
  // The library gives photons per decay, but the record must hold shares of the photons. They are
  // rounded one by one, so their sum is compared with 1 within a small tolerance.
  double shares = 0;
  for (std::int32_t g = 0; g < cases[0].source.spectrum.groupCount; ++g) {
    shares += cases[0].source.spectrum.frequency[g];
  }
  EXPECT_NEAR(shares, 1.0, 1e-12);

  // Computed by the engine, they are the rows of the run, bit for bit.
  const ProgramResult run =
      RunWith({{"c.toml", file}}, {"--quiet", "--case", "c.toml", "--csv", "t.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream csv(run.files.at("t.csv"));
  std::string line;
  std::getline(csv, line);  // the header
  // Walks the records and the table's rows side by side, so the rows must be in the order of the
  // records. A table with too few rows stops the test at the getline.
  for (const SkyshineCase& c : cases) {
    const SkyshineResult result = ComputeCase(c, RunSettings{});
    ASSERT_EQ(result.rows.size(), 1u);
    ASSERT_TRUE(std::getline(csv, line));
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) {
      fields.push_back(field);
    }
    // case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,dose_rad_per_photon,...
    EXPECT_EQ(fields.at(7), FullPrecision(result.rows[0].dosePerPhoton)) << line;
  }
}

// Am-241's neptunium L X-rays lie below the response data: the run says what
// it leaves out.
TEST(CaseFile, LinesLeftOutAreStated) {
  const std::string file =
      "[[case]]\nsource.nuclides = [ { nuclide = \"Am-241\", activity = \"1 GBq\" } ]\n"
      "structure = { kind = \"silo\", source_depth = \"2 m\", detector_depth = \"0 m\", "
      "radius = \"3 m\" }\nair = { density = \"0.0012 g/cm^3\" }\n"
      "receptors = { distances = [\"50 m\"] }\n";
  // --quiet does not silence the note on the lines left out, and the note does not make the run
  // fail: the status stays 0.
  const ProgramResult run = RunWith({{"c.toml", file}}, {"--quiet", "--case", "c.toml"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "talmero: case 1: 30 lines below 0.02 MeV are left out: 44.5076% of the "
                     "photons and 18.7792% of the photon energy emitted (the response data "
                     "start at 0.02 MeV)\n");
}

#if TALMERO_WITH_PLOT
// The README shows examples/co60-silo.svg as what its case file draws; after
// a change to the plot or the data, rerun its command and commit the picture.
TEST(CaseFile, TheExamplesPictureIsWhatItsCaseFileDraws) {
  const ProgramResult result =
      RunWith({{"co60-silo.toml", ReadSourceFile("examples/co60-silo.toml")}},
              {"--quiet", "--case", "co60-silo.toml", "--plot", "picture.svg"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Compares with == inside EXPECT_TRUE, so a failure does not print two whole SVG files as
  // EXPECT_EQ would.
  EXPECT_TRUE(result.files.at("picture.svg") == ReadSourceFile("examples/co60-silo.svg"));
}
#endif

TEST(CaseFile, TheNuclideListingShowsTheGroupsUsed) {
  const ProgramResult result = RunWith({}, {"nuclides", "Co-60"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The shares are the yields divided by their sum, here 0.9985 / 1.99849 = 0.499627 for the line
  // at 1.17323 MeV. No file is passed in: the data come from the library that RunWith points to.
  EXPECT_EQ(result.out,
            "Co-60: half-life 5.2713 y; chain members (activity per source activity) Co-60:1\n"
            "5 lines of 1.99849 photons per decay; as groups of a source of 1 Bq:\n"
            "  Group   Emid (MeV)   Photons/decay   Share of photons\n"
            "      1     0.347140    7.500000e-05           0.000038\n"
            "      2     0.826100    7.600000e-05           0.000038\n"
            "      3     1.173230    9.985000e-01           0.499627\n"
            "      4     1.332490    9.998260e-01           0.500291\n"
            "      5     2.158570    1.200000e-05           0.000006\n"
            "Lines below 0.02 MeV left out: 0, 0% of the photons and 0% of the photon energy "
            "emitted\n"
            "Lines sharing a group with another line: 0\n");
  const ProgramResult unknown = RunWith({}, {"nuclides", "Xx-1"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "talmero: the nuclide Xx-1 is not in the library (talmero nuclides "
                         "lists it)\n");
  const ProgramResult listing = RunWith({}, {"nuclides"});
  EXPECT_EQ(listing.status, 0);
  EXPECT_NE(listing.out.find("educational, research and not-for-profit purposes only"),
            std::string::npos);
  // The line break before the name ties the match to the start of a line, and the spaces after it
  // keep out longer names that begin with Cs-137. A count of one means that the nuclide is listed
  // once.
  EXPECT_EQ(CountOf(listing.out, "\nCs-137    30.1671 y"), 1u) << listing.out;
}

}  // namespace
}  // namespace talmero::testing
