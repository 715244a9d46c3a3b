// Runs with --response table: the tabulated set beside the coefficient files
// is the response, the report names it, the CSV and JSON tables name the model
// and the Gauss order each row's converged direction integral used; a missing
// set or one of another quantity ends the run naming the file; and
// --response classic is the classic run byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#if TALMERO_WITH_JSON
#include <nlohmann/json.hpp>
#endif

#include "loaders/tabulated_response_file.h"
#include "tests/support/run_program.h"

namespace talmero::testing {
namespace {

// A synthetic set: ln R smooth in ln E, ln x and phi, falling with distance
// like an attenuated beam, of the quantity given.
std::string SyntheticSet(DoseQuantity quantity) {
  TabulatedResponseTable t;
  t.quantity = quantity;
  t.energies = {0.02, 0.1, 0.5, 1.0, 2.0, 10.0, 100.0};
  t.angles = {0.5, 5.0, 20.0, 45.0, 90.0, 130.0, 170.0};
  t.distances = {1.0, 10.0, 100.0, 300.0, 1000.0, 3000.0};
  for (double E : t.energies) {
    for (double phi : t.angles) {
      for (double x : t.distances) {
        const double lnR = -30.0 + 0.5 * std::log(E) - 1.2 * std::log(x) - x / (150.0 * (1 + E)) -
                           0.3 * std::log(phi);
        t.value.push_back(std::exp(lnR));
        t.relativeError.push_back(0.001);
      }
    }
  }
  t.command = "synthetic test set";
  t.provenance = "synthetic";
  t.dataCommit = "none";
  return FormatTabulatedResponseFile(t);
}

ProgramRun SiloRun(std::vector<std::string> arguments) {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.files["silo.inp"] = ReadSourceFile("examples/silo.inp");
  return run;
}

TEST(TableModeSession, ReportAndTablesNameTheTabulatedModel) {
  ProgramRun run = SiloRun({
    "--input", "silo.inp", "--response", "table", "--csv", "silo.csv"
#if TALMERO_WITH_JSON
        ,
        "--json", "silo.json"
#endif
  });
  run.files["LBRF-TABLE.BIN"] = SyntheticSet(DoseQuantity::kAirDose);
  const ProgramResult result = RunProgram(run);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& report = result.files.at("silo.out");
  EXPECT_NE(report.find("  Tabulated LBRF used "), std::string::npos);
  EXPECT_EQ(report.find("3-parm."), std::string::npos);
  std::istringstream csv(result.files.at("silo.csv"));
  std::string header, first;
  std::getline(csv, header);
  std::getline(csv, first);
  EXPECT_NE(header.find(",response_model,gauss_order_used,warnings"), std::string::npos) << header;
  EXPECT_NE(first.find(",tabulated,"), std::string::npos) << first;
#if TALMERO_WITH_JSON
  const auto json = nlohmann::json::parse(result.files.at("silo.json"));
  const auto& c = json.at("cases").at(0);
  EXPECT_EQ(c.at("response_model"), "tabulated");
  EXPECT_EQ(c.at("inputs").at("response"), "table");
  for (const auto& row : c.at("rows")) {
    const int order = row.at("gauss_order_used");
    // The silo example asks for order 8: the least order used.
    EXPECT_TRUE(order == 8 || order == 16 || order == 32) << order;
    EXPECT_GT(row.at("dose_rad_per_photon").get<double>(), 0.0);
  }
#endif
}

TEST(TableModeSession, ClassicResponseIsTheClassicRunByteForByte) {
  const ProgramResult plain = RunProgram(SiloRun({"--input", "silo.inp", "--csv", "silo.csv"}));
  const ProgramResult classic =
      RunProgram(SiloRun({"--input", "silo.inp", "--response", "classic", "--csv", "silo.csv"}));
  EXPECT_EQ(classic.status, 0);
  EXPECT_EQ(classic.out, plain.out);
  EXPECT_EQ(classic.files.at("silo.out"), plain.files.at("silo.out"));
  EXPECT_EQ(classic.files.at("silo.csv"), plain.files.at("silo.csv"));
}

TEST(TableModeSession, MissingOrForeignSetEndsTheRunNamingIt) {
  {
    const ProgramResult missing =
        RunProgram(SiloRun({"--input", "silo.inp", "--response", "table"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("LBRF-TABLE.BIN"), std::string::npos) << missing.err;
  }
  {
    ProgramRun run = SiloRun({"--input", "silo.inp", "--response", "table"});
    run.files["LBRF-TABLE.BIN"] = SyntheticSet(DoseQuantity::kAmbientDoseEquivalent);
    const ProgramResult foreign = RunProgram(run);
    EXPECT_EQ(foreign.status, 1);
    EXPECT_NE(foreign.err.find("LBRF-TABLE.BIN"), std::string::npos) << foreign.err;
    EXPECT_NE(foreign.err.find("h10"), std::string::npos) << foreign.err;
  }
  {
    ProgramRun run = SiloRun({"--input", "silo.inp", "--response", "tabular"});
    const ProgramResult refused = RunProgram(run);
    EXPECT_EQ(refused.status, 2);
  }
}

}  // namespace
}  // namespace talmero::testing
