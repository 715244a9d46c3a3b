// The ratios of the dose quantities to the air dose, end to end on small
// runs: the tables' ratio lies within the range of the two response
// functions' ratio over the energies the photons can have, and the scattered
// spectrum from energy-window runs, folded with the conversion coefficients,
// gives nearly the same ratio as scoring the quantity itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/fit_test_files.h"
#include "tools/lbrf/quantity_ratios.h"
#include "tools/lbrf/response_simulation.h"
#include "transport/physics_tables.h"
#include "transport/response/fluence_response.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

namespace fs = std::filesystem;

const std::string kConversion = std::string(TALMERO_SOURCE_DIR) + "/data/conversion";
constexpr double kEnergy = 1.25;  // MeV

SimulationOptions SmallRun(DoseQuantity quantity) {
  SimulationOptions o;
  o.dataFolder = transport_test::AirDataFolder();
  o.conversionFolder = kConversion;
  o.energies = {kEnergy};
  o.distances = DefaultDistances(12);  // 79 to 697 m among them
  o.histories = 200;
  o.chunkSize = 50;
  o.threads = 2;
  o.quantity = quantity;
  return o;
}

std::string WriteRun(const testing::ScratchFolder& folder, const std::string& name,
                     const SimulationOptions& o) {
  ResponseTable table;
  SimulationExtras extras;
  std::string error;
  EXPECT_TRUE(SimulateResponse(o, table, extras, error)) << error;
  const std::string path = folder.File(name);
  EXPECT_TRUE(WriteResponseTable(path, table));
  return path;
}

TEST(QuantityRatios, TablesAndTheFoldedSpectrumAgree) {
  testing::ScratchFolder folder("talmero-quantity-ratios");
  QuantityRatioOptions o;
  o.dataFolder = transport_test::AirDataFolder();
  o.conversionFolder = kConversion;
  o.airTable = WriteRun(folder, "air.txt", SmallRun(DoseQuantity::kAirDose));
  o.h10Table = WriteRun(folder, "h10.txt", SmallRun(DoseQuantity::kAmbientDoseEquivalent));
  o.apTable = WriteRun(folder, "ap.txt", SmallRun(DoseQuantity::kEffectiveDoseAp));
  o.isoTable = WriteRun(folder, "iso.txt", SmallRun(DoseQuantity::kEffectiveDoseIso));
  const double edges[] = {0.001, 0.03, 0.06, 0.1, 0.15, 0.2, 0.3, 0.45, 0.7, 1.0, 1.3, 10.0};
  for (std::size_t k = 0; k + 1 < std::size(edges); ++k) {
    SimulationOptions w = SmallRun(DoseQuantity::kAirDose);
    w.windowLow = edges[k];
    w.windowHigh = edges[k + 1];
    o.spectrumTables.push_back(WriteRun(folder, "window-" + std::to_string(k) + ".txt", w));
  }
  // The fixture coefficient files stand for every quantity: only the table
  // and spectrum columns are checked here.
  const fs::path coefficients = folder.path() / "coefficients";
  for (const char* sub : {"", "h10", "effective-ap", "effective-iso"}) {
    fs::create_directories(coefficients / sub);
    for (const char* name : {"LOWGAM.DAT", "HIGHGAM.DAT"}) {
      fs::copy_file(fs::path(TALMERO_SOURCE_DIR) / "tests" / "fixtures" / name,
                    coefficients / sub / name);
    }
  }
  o.coefficientFolder = coefficients.string();
  o.out = folder.File("ratios.txt");
  ASSERT_EQ(WriteQuantityRatios(o), 0);

  // The range of 100 f_Q / f_air from the 10 keV cut-off to the source energy.
  PhysicsTables physics;
  std::string error;
  ASSERT_TRUE(BuildPhysicsTables(o.dataFolder, 0.0012, physics, error)) << error;
  const FluenceResponse air = FluenceResponse::AirDose(physics.air);
  const DoseQuantity quantities[] = {DoseQuantity::kAmbientDoseEquivalent,
                                     DoseQuantity::kEffectiveDoseAp,
                                     DoseQuantity::kEffectiveDoseIso};
  std::vector<std::pair<double, double>> range;
  for (DoseQuantity q : quantities) {
    const FluenceResponse f = FluenceResponse::FromConversionTables(q, kConversion);
    double low = 1e300, high = 0;
    for (double E = 0.01; E < kEnergy; E *= 1.01) {
      low = std::min(low, 100 * f.At(E) / air.At(E));
      high = std::max(high, 100 * f.At(E) / air.At(E));
    }
    low = std::min(low, 100 * f.At(kEnergy) / air.At(kEnergy));
    high = std::max(high, 100 * f.At(kEnergy) / air.At(kEnergy));
    range.emplace_back(low, high);
  }
  std::istringstream lines(testing::ReadBytes(o.out));
  std::size_t rows = 0;
  for (std::string line; std::getline(lines, line);) {
    double x, t, sc, v[9];
    if (std::sscanf(line.c_str(), "%lf %lf %lf | %lf %lf %lf | %lf %lf %lf | %lf %lf %lf", &x, &t,
                    &sc, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]) != 12) {
      continue;
    }
    ++rows;
    SCOPED_TRACE(line);
    EXPECT_GE(x, 50.0);
    EXPECT_LE(x, 1010.0);
    for (std::size_t q = 0; q < 3; ++q) {
      const double table = v[3 * q], spectrum = v[3 * q + 2];
      EXPECT_GE(table, range[q].first * 0.999);
      EXPECT_LE(table, range[q].second * 1.001);
      EXPECT_NEAR(spectrum / table, 1.0, 0.03);
    }
  }
  EXPECT_EQ(rows, 8u);  // 79, 163, 337, 697 m; total and scattered
}

}  // namespace
}  // namespace talmero::lbrf
