// Runs with --response table: the tabulated set beside the coefficient files
// is the response, the report names it, the CSV and JSON tables name the model
// and the Gauss order each row's converged direction integral used; a missing
// set or one of another quantity ends the run naming the file; and
// --response classic is the classic run byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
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
  EXPECT_NE(header.find(",response_model,gauss_order_used,direction_panels,warnings"),
            std::string::npos)
      << header;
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
  EXPECT_EQ(c.at("inputs").at("response_tolerance"), 0.001);
#endif
}

// The tolerance decides where each row's integral stops: a coarse one never
// uses more orders than the default, a fine one never fewer, and the fine
// one's doses are the converged values the default approaches.
TEST(TableModeSession, ResponseToleranceSetsWhereTheOrdersStop) {
  const auto run = [](std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"--input", "silo.inp", "--response",
                                          "table",   "--csv",    "silo.csv"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ProgramRun r = SiloRun(arguments);
    r.files["LBRF-TABLE.BIN"] = SyntheticSet(DoseQuantity::kAirDose);
    const ProgramResult result = RunProgram(r);
    EXPECT_EQ(result.status, 0) << result.err;
    return result;
  };
  const auto orders = [](const ProgramResult& result) {
    std::istringstream csv(result.files.at("silo.csv"));
    std::string line;
    std::getline(csv, line);
    std::vector<int> used;
    // The nodes per direction dimension: gauss_order_used x direction_panels,
    // the two columns before the warnings.
    while (std::getline(csv, line)) {
      const std::size_t panels = line.rfind(',', line.rfind(',') - 1);
      const std::size_t order = line.rfind(',', panels - 1);
      used.push_back(std::stoi(line.substr(order + 1)) * std::stoi(line.substr(panels + 1)));
    }
    return used;
  };
  const ProgramResult plain = run({});
  const ProgramResult stated = run({"--response-tolerance", "0.001"});
  EXPECT_EQ(stated.files.at("silo.csv"), plain.files.at("silo.csv"));
  EXPECT_EQ(stated.files.at("silo.out"), plain.files.at("silo.out"));
  const std::vector<int> coarse = orders(run({"--response-tolerance", "0.1"}));
  const std::vector<int> standard = orders(plain);
  const std::vector<int> fine = orders(run({"--response-tolerance", "1e-6"}));
  ASSERT_EQ(coarse.size(), standard.size());
  ASSERT_EQ(fine.size(), standard.size());
  for (std::size_t i = 0; i < standard.size(); ++i) {
    EXPECT_LE(coarse[i], standard[i]) << i;
    EXPECT_GE(fine[i], standard[i]) << i;
  }
  EXPECT_NE(coarse, fine);
}

TEST(TableModeSession, ResponseToleranceOutOfRangeOrWithoutTableIsRefused) {
  const std::vector<std::string> kRefused[] = {
      {"--response", "table", "--response-tolerance", "0"},
      {"--response", "table", "--response-tolerance", "1e-7"},
      {"--response", "table", "--response-tolerance", "0.2"},
      {"--response", "table", "--response-tolerance", "nan"},
      {"--response", "table", "--response-tolerance", "0.01x"},
      {"--response-tolerance", "0.01"},
      {"--response", "classic", "--response-tolerance", "0.01"},
  };
  for (const std::vector<std::string>& arguments : kRefused) {
    SCOPED_TRACE(arguments.back() + " " + arguments.front());
    std::vector<std::string> full = {"--input", "silo.inp"};
    full.insert(full.end(), arguments.begin(), arguments.end());
    ProgramRun run = SiloRun(full);
    run.files["LBRF-TABLE.BIN"] = SyntheticSet(DoseQuantity::kAirDose);
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("talmero: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.files.count("silo.out"), 0u);
  }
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

namespace talmero::testing {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

// A row whose integral ends at its last rule without two rules agreeing is
// warned in the report (its lines end in CR LF) after its other warnings and named in the CSV: at a
// tolerance of 1e-6 the example's near rows, whose detector sees the source,
// stop at order 32 unconverged.
TEST(TableModeSession, ARowNotConvergedIsWarnedInTheReportAndTheTable) {
  ProgramRun run = SiloRun({"--input", "silo.inp", "--response", "table", "--csv", "silo.csv",
                            "--response-tolerance", "1e-6"});
  run.files["LBRF-TABLE.BIN"] = SyntheticSet(DoseQuantity::kAirDose);
  const ProgramResult result = RunProgram(run);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& report = result.files.at("silo.out");
  const std::string warning =
      " **** Warning: Direction integral not converged at this distance\r\n";
  EXPECT_NE(report.find(" **** Warning: Detector sees source at this distance\r\n" + warning),
            std::string::npos)
      << report;
  std::istringstream csv(result.files.at("silo.csv"));
  std::string line;
  std::getline(csv, line);
  std::size_t flagged = 0;
  while (std::getline(csv, line)) {
    if (line.find("direction_not_converged") != std::string::npos) {
      ++flagged;
      EXPECT_NE(line.find(",tabulated,32,1,"), std::string::npos) << line;
      const std::string last = "detector_sees_source;direction_not_converged";
      EXPECT_EQ(line.substr(line.size() - std::min(line.size(), last.size())), last) << line;
    }
  }
  EXPECT_GT(flagged, 0u);
  EXPECT_EQ(Occurrences(report, warning), flagged);
}

}  // namespace
}  // namespace talmero::testing
