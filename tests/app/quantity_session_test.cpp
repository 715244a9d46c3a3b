// Runs that report a radiation-protection quantity: --quantity h10 reads the
// h10 subfolder of the searched places and writes the report with its
// quantity line and one Sv/photon column (byte for byte against a golden
// report and console); the CSV and JSON tables carry the value under the
// quantity's name, and with --activity its rate per hour; a quantity whose
// files no place holds, or an unusable value, ends the run as it should.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#if TALMERO_WITH_JSON
#include <nlohmann/json.hpp>
#endif

#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

const std::string kQuantityFixtures =
    std::string(TALMERO_SOURCE_DIR) + "/tests/fixtures/quantities";

// The silo example with the quantity fixtures as TALMERO_DATA; the working
// folder holds the air-dose fixtures, which a quantity run must not read.
ProgramResult RunSilo(std::vector<std::string> arguments) {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.files["silo.inp"] = ReadSourceFile("examples/silo.inp");
  run.environment["TALMERO_DATA"] = kQuantityFixtures;
  return RunProgram(run);
}

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

TEST(QuantitySession, ReportAndConsoleOfAmbientDoseEquivalentRunsOfEveryGeometry) {
  for (const char* example : {"silo", "wall-lead-shield", "building-groups"}) {
    SCOPED_TRACE(example);
    const std::string name = example;
    ProgramRun run;
    run.arguments = {"--input", name + ".inp", "--quantity", "h10"};
    run.files[name + ".inp"] = ReadSourceFile("examples/" + name + ".inp");
    run.environment["TALMERO_DATA"] = kQuantityFixtures;
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.files.at(name + ".out"),
              ReadSourceFile("tests/app/golden/" + name + "-h10.out"));
    EXPECT_EQ(result.out, ReadSourceFile("tests/app/golden/" + name + "-h10.console"));
  }
}

TEST(QuantitySession, AirDoseIsTheClassicRunByteForByte) {
  const ProgramResult classic = RunSilo({"--input", "silo.inp"});
  const ProgramResult named = RunSilo({"--input", "silo.inp", "--quantity", "air-dose"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, classic.out);
  EXPECT_EQ(named.files.at("silo.out"), classic.files.at("silo.out"));
  EXPECT_EQ(classic.files.at("silo.out").find("Dose quantity"), std::string::npos);
}

TEST(QuantitySession, TablesCarryTheQuantityAndItsRatePerHour) {
  const double activity = 2.0e9, yield = 0.85;
  const ProgramResult result = RunSilo({
    "--input", "silo.inp", "--quiet", "--quantity", "h10", "--csv", "t.csv", "--activity", "2e9",
        "--photons-per-decay", "0.85"
#if TALMERO_WITH_JSON
        ,
        "--json", "t.json"
#endif
  });
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream csv(result.files.at("t.csv"));
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header,
            "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,h10,h10_Sv_per_h,warnings");
  // Every row: the value as the report prints it (Sv/photon, 5 digits), and
  // the rate = value x activity x yield x 3600 s.
  std::istringstream report(result.files.at("silo.out"));
  std::vector<double> printed;
  for (std::string line; std::getline(report, line);) {
    double S = 0, M = 0, D = 0;
    char rest[8];
    if (std::sscanf(line.c_str(), "%lf %lf %lf%7s", &S, &M, &D, rest) == 3) {
      printed.push_back(D);
    }
  }
  std::size_t rows = 0;
  for (std::string line; std::getline(csv, line); ++rows) {
    const std::vector<std::string> f = CsvFields(line);
    ASSERT_EQ(f.size(), 10u) << line;
    ASSERT_LT(rows, printed.size());
    const double value = std::stod(f[7]);
    EXPECT_NEAR(value / printed[rows], 1.0, 5e-5) << line;
    EXPECT_NEAR(std::stod(f[8]) / (value * activity * yield * 3600.0), 1.0, 1e-14) << line;
  }
  EXPECT_EQ(rows, printed.size());
  EXPECT_EQ(rows, 10u);
#if TALMERO_WITH_JSON
  const nlohmann::json json = nlohmann::json::parse(result.files.at("t.json"));
  const nlohmann::json& c = json["cases"][0];
  EXPECT_EQ(c["inputs"]["quantity"], "h10");
  for (const nlohmann::json& row : c["rows"]) {
    EXPECT_TRUE(row.contains("h10"));
    EXPECT_TRUE(row.contains("h10_Sv_per_h"));
    EXPECT_FALSE(row.contains("dose_rad_per_photon"));
    EXPECT_FALSE(row.contains("dose_R_per_photon"));
    EXPECT_NEAR(row["h10_Sv_per_h"].get<double>() /
                    (row["h10"].get<double>() * activity * yield * 3600.0),
                1.0, 1e-14);
  }
#endif
}

TEST(QuantitySession, AirDoseRatesAreInGrayPerHour) {
  const ProgramResult result =
      RunSilo({"--input", "silo.inp", "--quiet", "--csv", "t.csv", "--activity", "1e6"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream csv(result.files.at("t.csv"));
  std::string header, line;
  std::getline(csv, header);
  std::getline(csv, line);
  EXPECT_EQ(header, "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,dose_rad_per_decay,"
                    "dose_R_per_decay,dose_R_m2_per_sr,dose_rate_Gy_per_h,warnings");
  const std::vector<std::string> f = CsvFields(line);
  ASSERT_EQ(f.size(), 12u);
  // Without --photons-per-decay the group frequencies are per decay: rad to
  // Gy, times the decays per hour.
  EXPECT_NEAR(std::stod(f[10]) / (std::stod(f[7]) * 0.01 * 1e6 * 3600.0), 1.0, 1e-14);
}

// The largest activity and yield accepted still give finite rates.
TEST(QuantitySession, TheLargestActivityAcceptedGivesFiniteRates) {
  const ProgramResult result =
      RunSilo({"--input", "silo.inp", "--quiet", "--csv", "t.csv", "--json", "t.json", "--activity",
               "1e30", "--photons-per-decay", "1e6"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.files.at("t.csv").find("inf"), std::string::npos);
  EXPECT_EQ(result.files.at("t.json").find("null"), std::string::npos);
}

TEST(QuantitySession, AMissingQuantityFileIsTheFailureExitNamingIt) {
  const ProgramResult result = RunSilo({"--input", "silo.inp", "--quantity", "effective-ap"});
  EXPECT_EQ(result.status, 1);
  const std::string expected =
      "\nCoefficient files not found during open of file effective-ap/LOWGAM.DAT\n"
      "- neither LOWGAM.DAT nor HIGHGAM.DAT is in ";
  EXPECT_EQ(result.err.substr(0, expected.size()), expected) << result.err;
  EXPECT_NE(result.err.find(kQuantityFixtures + "/effective-ap (TALMERO_DATA)"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.files.count("silo.out"), 0u);
}

TEST(QuantitySession, UnusableQuantityOptionsAreOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* err;
  };
  const Case kCases[] = {
      {{"--quantity", "H10"},
       "talmero: --quantity: H10 not in {air-dose,h10,effective-ap,effective-iso} (talmero "
       "--help lists the options)\n"},
      {{"--quantity"},
       "talmero: --quantity: 1 required Q missing (talmero --help lists the options)\n"},
      {{"--activity", "-3"},
       "talmero: --activity: needs a positive number, not -3 (talmero --help lists the options)\n"},
      {{"--activity", "1e9", "--photons-per-decay", "0"},
       "talmero: --photons-per-decay: needs a positive number, not 0 (talmero --help lists the "
       "options)\n"},
      // Values whose dose rates would not be finite numbers.
      {{"--activity", "inf"},
       "talmero: --activity: needs a number up to 1e30, not inf (talmero --help lists the "
       "options)\n"},
      {{"--activity", "1e308"},
       "talmero: --activity: needs a number up to 1e30, not 1e308 (talmero --help lists the "
       "options)\n"},
      {{"--activity", "nan"},
       "talmero: --activity: needs a positive number, not nan (talmero --help lists the "
       "options)\n"},
      {{"--activity", "1e30", "--photons-per-decay", "1e200"},
       "talmero: --photons-per-decay: needs a number up to 1e6, not 1e200 (talmero --help "
       "lists the options)\n"},
      {{"--photons-per-decay", "0.85"},
       "talmero: --photons-per-decay needs --activity (talmero --help lists the options)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.front());
    const ProgramResult result = RunSilo(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace talmero::testing
