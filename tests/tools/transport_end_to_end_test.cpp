// The simulate step end to end on a tiny configuration: the table is written
// and reads back exactly, every scored value is positive and finite with a
// relative error, the once-scattered part never exceeds the total, the
// result does not depend on the number of threads, and the variance
// reductions keep the expected response.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lbrf/assemble.h"
#include "tools/lbrf/command_line.h"
#include "tools/lbrf/response_simulation.h"
#include "tools/lbrf/response_table.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

SimulationOptions TinyRun(int threads) {
  SimulationOptions o;
  o.dataFolder = transport_test::AirDataFolder();
  o.energies = {0.1, 20.0};
  o.distances = DefaultDistances(6);
  o.histories = 300;
  o.chunkSize = 50;
  o.threads = threads;
  return o;
}

TEST(SimulateEndToEnd, WritesAPositiveFiniteTableWithErrors) {
  ResponseTable table;
  SimulationExtras extras;
  std::string error;
  ASSERT_TRUE(SimulateResponse(TinyRun(2), table, extras, error)) << error;
  ASSERT_EQ(table.angles.size(), 32u);
  ASSERT_EQ(table.value.size(), 2u * 32u * 6u);
  int scored = 0;
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    for (std::size_t a = 0; a < table.angles.size(); ++a) {
      for (std::size_t k = 0; k < table.distances.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "E " << table.energies[e] << " phi " << table.angles[a]
                                          << " x " << table.distances[k]);
        const std::size_t i = table.Index(e, a, k);
        if (table.value[i] == 0) {
          // Not scored: only beyond 30 mean free paths (0.1 MeV: about 1600 m).
          EXPECT_GT(table.distances[k], 1000.0);
          EXPECT_EQ(table.relativeError[i], 0.0);
          continue;
        }
        ++scored;
        EXPECT_TRUE(std::isfinite(table.value[i]));
        EXPECT_GT(table.value[i], 0.0);
        EXPECT_GT(table.singleScattered[i], 0.0);
        EXPECT_LE(table.singleScattered[i], table.value[i]);
        EXPECT_GT(table.relativeError[i], 0.0);
        EXPECT_LT(table.relativeError[i], 1.0);
      }
      // The response falls with distance at every angle.
      for (std::size_t k = 1; k < table.distances.size(); ++k) {
        const double nearer = table.value[table.Index(e, a, k - 1)];
        const double farther = table.value[table.Index(e, a, k)];
        if (farther > 0) {
          EXPECT_LT(farther, nearer) << "phi " << table.angles[a] << " x " << table.distances[k];
        }
      }
    }
  }
  EXPECT_GT(scored, 2 * 32 * 5);

  const std::string path =
      (std::filesystem::temp_directory_path() / "talmero-transport-e2e.txt").string();
  ASSERT_TRUE(WriteResponseTable(path, table));
  ResponseTable read;
  ASSERT_TRUE(ReadResponseTable(path, read));
  EXPECT_EQ(read.provenance, table.provenance);
  EXPECT_EQ(read.energies, table.energies);
  EXPECT_EQ(read.angles, table.angles);
  EXPECT_EQ(read.distances, table.distances);
  EXPECT_EQ(read.value, table.value);
  EXPECT_EQ(read.relativeError, table.relativeError);
  EXPECT_EQ(read.singleScattered, table.singleScattered);
  std::filesystem::remove(path);
}

TEST(SimulateEndToEnd, ResultDoesNotDependOnTheThreadCount) {
  ResponseTable one, three;
  SimulationExtras extras;
  std::string error;
  SimulationOptions o = TinyRun(1);
  o.energies = {20.0};
  ASSERT_TRUE(SimulateResponse(o, one, extras, error)) << error;
  o.threads = 3;
  ASSERT_TRUE(SimulateResponse(o, three, extras, error)) << error;
  EXPECT_EQ(one.value, three.value);
  EXPECT_EQ(one.relativeError, three.relativeError);
}

// The variance reductions change which scores are drawn, never their
// expectation: with and without each the Monte Carlo parts (annihilation
// quadrature included) agree within their errors, and each run is still the
// same for any thread count.
TEST(SimulateEndToEnd, VarianceReductionsKeepTheMeanAndTheThreadIndependence) {
  struct Case {
    const char* name;
    double energy;
    void (*apply)(SimulationOptions&);
    const char* provenance;
  };
  const Case kCases[] = {
      // Shells every mean free path (about 130 m at 1 MeV) up to 600 m:
      // photons of shells 1 to 4 play roulette for the detectors at 10 and 100 m.
      {"detector roulette", 1.0, [](SimulationOptions& o) { o.detectorRoulette = true; },
       "detector roulette"},
      // At 10 MeV pairs and bremsstrahlung are frequent.
      {"roulette by contribution, bremsstrahlung roulette, annihilation quadrature", 10.0,
       [](SimulationOptions& o) {
         o.scoreRouletteTarget = 3;
         o.bremsstrahlungRouletteFraction = 0.3;
         o.annihilationByQuadrature = true;
       },
       "first-collision annihilation by quadrature"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SimulationOptions o = TinyRun(2);
    o.energies = {c.energy};
    o.distances = {10.0, 30.0, 100.0, 300.0, 600.0};
    o.histories = 600;
    o.splitShellMeanFreePaths = 1.0;
    ResponseTable plain, reduced, reducedOneThread;
    SimulationExtras plainExtras, reducedExtras;
    std::string error;
    ASSERT_TRUE(SimulateResponse(o, plain, plainExtras, error)) << error;
    c.apply(o);
    ASSERT_TRUE(SimulateResponse(o, reduced, reducedExtras, error)) << error;
    o.threads = 1;
    SimulationExtras unused;
    ASSERT_TRUE(SimulateResponse(o, reducedOneThread, unused, error)) << error;
    EXPECT_EQ(reduced.value, reducedOneThread.value);
    EXPECT_NE(reduced.provenance.find(c.provenance), std::string::npos);
    EXPECT_NE(plain.value, reduced.value);  // the reduction did play
    int compared = 0;
    for (std::size_t i = 0; i < plain.value.size(); ++i) {
      const double sa = plain.relativeError[i] * plain.value[i];
      const double sb = reduced.relativeError[i] * reduced.value[i];
      if (!(sa > 0 && sb > 0) || sa > 0.3 * plainExtras.monteCarlo[i] ||
          sb > 0.3 * reducedExtras.monteCarlo[i]) {
        continue;
      }
      ++compared;
      EXPECT_LT(std::fabs(plainExtras.monteCarlo[i] - reducedExtras.monteCarlo[i]),
                4.0 * std::hypot(sa, sb))
          << "detector " << i;
    }
    EXPECT_GT(compared, 80);
  }
}

// What a secondary electron emits, by condensed-history tracks: the run is the
// same for any thread count and says so in its provenance, and beyond the
// electrons' range (tens of metres at 10 MeV) and away from the beam (where
// the emission downstream of the collision matters) it gives the response of
// the starting-point model within the errors at these forward and sideways
// angles (the same radiated energy, over a similar spectrum).
TEST(SimulateEndToEnd, CondensedHistoryElectronsFarFromTheTracks) {
  SimulationOptions o = TinyRun(2);
  o.energies = {10.0};
  o.angles = {15.0, 45.0, 90.0};
  o.distances = {100.0, 300.0, 600.0};
  o.histories = 1500;
  ResponseTable start, tracks, tracksOneThread;
  SimulationExtras startExtras, tracksExtras, unused;
  std::string error;
  ASSERT_TRUE(SimulateResponse(o, start, startExtras, error)) << error;
  o.electrons = ElectronModel::kCondensedHistory;
  ASSERT_TRUE(SimulateResponse(o, tracks, tracksExtras, error)) << error;
  o.threads = 1;
  ASSERT_TRUE(SimulateResponse(o, tracksOneThread, unused, error)) << error;
  EXPECT_EQ(tracks.value, tracksOneThread.value);
  EXPECT_NE(tracks.provenance.find("condensed-history tracks"), std::string::npos);
  EXPECT_EQ(start.provenance.find("condensed-history"), std::string::npos);
  int compared = 0;
  for (std::size_t i = 0; i < start.value.size(); ++i) {
    const double sa = start.relativeError[i] * start.value[i];
    const double sb = tracks.relativeError[i] * tracks.value[i];
    if (!(sa > 0 && sb > 0) || sa > 0.3 * startExtras.monteCarlo[i] ||
        sb > 0.3 * tracksExtras.monteCarlo[i]) {
      continue;
    }
    ++compared;
    EXPECT_LT(std::fabs(startExtras.monteCarlo[i] - tracksExtras.monteCarlo[i]),
              4.0 * std::hypot(sa, sb))
        << "detector " << i;
  }
  EXPECT_GE(compared, 6);
}

// A long run in per-energy pieces: each energy's random streams depend only
// on the seed, the energy and the chunk, so the assembled pieces (in any
// order) are the table of one run over all the energies.
TEST(SimulateEndToEnd, PiecesAssembleIntoTheTableOfOneRun) {
  SimulationOptions o = TinyRun(2);
  o.energies = {0.1, 20.0};
  o.histories = 100;
  ResponseTable whole, low, high;
  SimulationExtras extras;
  std::string error;
  ASSERT_TRUE(SimulateResponse(o, whole, extras, error)) << error;
  o.energies = {20.0};
  ASSERT_TRUE(SimulateResponse(o, high, extras, error)) << error;
  o.energies = {0.1};
  o.threads = 1;
  ASSERT_TRUE(SimulateResponse(o, low, extras, error)) << error;
  ResponseTable merged;
  ASSERT_TRUE(AssembleResponseTables({high, low}, merged, error)) << error;
  EXPECT_EQ(merged.energies, whole.energies);
  EXPECT_EQ(merged.value, whole.value);
  EXPECT_EQ(merged.relativeError, whole.relativeError);
  EXPECT_EQ(merged.singleScattered, whole.singleScattered);
  EXPECT_EQ(merged.provenance, whole.provenance);

  EXPECT_FALSE(AssembleResponseTables({low, low}, merged, error));
  EXPECT_EQ(error, "energy 0.10000000000000001 MeV is in two pieces");
  ResponseTable shorter = high;
  shorter.distances.pop_back();
  EXPECT_FALSE(AssembleResponseTables({low, shorter}, merged, error));
  EXPECT_EQ(error, "piece 2 has other angles or distances than the first");
}

TEST(SimulateEndToEnd, MoreHistoriesAtTheLowerSourceEnergies) {
  SimulationOptions o;
  o.histories = 1000;
  o.moreHistoriesEnergy = 2.0;
  o.moreHistoriesFactor = 2.5;
  struct Case {
    double energy;
    std::size_t histories;
  };
  const Case kCases[] = {
      {0.02, 2500}, {static_cast<double>(0.7f), 2500}, {2.0, 2500}, {4.0, 1000}, {100.0, 1000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.energy);
    EXPECT_EQ(HistoriesAt(o, c.energy), c.histories);
  }
  o.moreHistoriesEnergy = 0;
  EXPECT_EQ(HistoriesAt(o, 0.02), 1000u);
}

TEST(SimulateCommand, RunsFromTheCommandLine) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "talmero-transport-cli.txt").string();
  const std::string data = transport_test::AirDataFolder();
  ASSERT_EQ(RunCommandLine({"simulate", "--energies", "0.4", "--histories", "100", "--distances",
                            "4", "--threads", "2", "--data", data, "--out", path, "--quiet"}),
            0);
  ResponseTable table;
  ASSERT_TRUE(ReadResponseTable(path, table));
  EXPECT_EQ(table.energies, std::vector<double>{0.4});
  EXPECT_EQ(table.distances.size(), 4u);
  EXPECT_NE(table.provenance.find("100 histories per energy"), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace talmero::lbrf
