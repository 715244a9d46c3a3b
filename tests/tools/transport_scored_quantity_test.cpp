// The transport scoring another dose quantity: the same histories scored
// with the H*(10) or effective-dose response function give, at every
// detector, a ratio to the air-dose response that lies within the range of
// the two response functions' ratio over the energies the photons can have;
// air dose leaves the tables as they are; a missing ICRP table is refused
// by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/lbrf/response_simulation.h"
#include "transport/physics_tables.h"
#include "transport/response/fluence_response.h"
#include "transport/scored_quantity.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

using transport_test::ConversionFolder;

// Checks how transport results change with the scored dose quantity and with an energy window on
// the arriving photons. The tests either rescore the air tables directly through ScoreQuantity or
// run SimulateResponse with the options built by SmallRun, then compare runs that differ in a
// single setting. Because such runs follow the same histories, 200 of them in four chunks of 50
// are enough: the comparisons concern ratios and sums, not statistical accuracy. The last test
// runs the built program through the shell and reads its exit status and error text.
SimulationOptions SmallRun(DoseQuantity quantity, double energy) {
  SimulationOptions o;
  o.dataFolder = transport_test::AirDataFolder();
  o.conversionFolder = ConversionFolder();
  o.energies = {energy};
  o.distances = DefaultDistances(5);
  o.histories = 200;
  o.chunkSize = 50;
  o.threads = 2;
  o.quantity = quantity;
  return o;
}

TEST(ScoredQuantity, AirDoseKeepsTheTransportTables) {
  PhysicsTables tables;
  std::string error;
  ASSERT_TRUE(BuildPhysicsTables(transport_test::AirDataFolder(), 0.0012, tables, error)) << error;
  // ScoreQuantity changes the tables in place, so a copy is needed to compare against.
  const AirData before = tables.air;
  // Success with a folder that does not exist shows that air dose needs no conversion table.
  ASSERT_TRUE(ScoreQuantity(DoseQuantity::kAirDose, "no-such-folder", tables.air, error));
  EXPECT_EQ(tables.air.doseFactor, before.doseFactor);
  EXPECT_EQ(tables.air.maxDoseScattered, before.maxDoseScattered);
  // From here on the same tables hold effective dose instead of air dose.
  ASSERT_TRUE(ScoreQuantity(DoseQuantity::kEffectiveDoseAp, ConversionFolder(), tables.air, error));
  // The stored maxima depend on doseFactor, so they must be rebuilt whenever the factors are
  // replaced; stale air-dose maxima would fail here.
  EXPECT_EQ(tables.air.maxDoseScattered,
            LargestAfterOneScattering(tables.air, tables.air.doseFactor));
  EXPECT_GE(tables.air.maxDoseScattered[300], tables.air.doseFactor[300]);
}

TEST(ScoredQuantity, RefusesAMissingConversionTableByName) {
  ResponseTable table;
  SimulationExtras extras;
  std::string error;
  SimulationOptions o = SmallRun(DoseQuantity::kEffectiveDoseIso, 1.0);
  o.conversionFolder = "no-such-folder";
  EXPECT_FALSE(SimulateResponse(o, table, extras, error));
  EXPECT_NE(error.find("no-such-folder/" + std::string(kIcrp116EffectiveDoseFile)),
            std::string::npos)
      << error;
}

// Each response is a sum of contributions weighted by the response function at the photon's
// energy, so the ratio of two responses is a weighted mean of the functions' ratio. For example,
// air-dose contributions 1 and 3 with ratios 1.2 and 0.8 give (1.2 + 2.4) / 4 = 0.9, between the
// two.
TEST(ScoredQuantity, RatioToAirDoseLiesWithinTheResponseFunctionsRatio) {
  PhysicsTables tables;
  std::string error;
  ASSERT_TRUE(BuildPhysicsTables(transport_test::AirDataFolder(), 0.0012, tables, error)) << error;
  const FluenceResponse air = FluenceResponse::AirDose(tables.air);
  for (DoseQuantity quantity :
       {DoseQuantity::kAmbientDoseEquivalent, DoseQuantity::kEffectiveDoseAp}) {
    const FluenceResponse f = FluenceResponse::FromConversionTables(quantity, ConversionFolder());
    for (double E0 : {0.1, 1.25}) {
      SCOPED_TRACE(::testing::Message() << DoseQuantityName(quantity) << " at " << E0 << " MeV");
      // Every scored photon has an energy from the transport's 10 keV cut-off to E0.
      double lowest = 1e300, highest = 0;
      // Steps of 1% from 10 keV: for E0 = 0.1 the last energy is about 0.0996, since the next,
      // 0.1006, is past the limit. The clamp keeps an energy rounded slightly above E0 from being
      // looked up there.
      for (double E = 0.01; E <= E0 * 1.0001; E *= 1.01) {
        const double r = f.At(std::min(E, E0)) / air.At(std::min(E, E0));
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
      }
      ResponseTable dose, other;
      SimulationExtras extras;
      ASSERT_TRUE(SimulateResponse(SmallRun(DoseQuantity::kAirDose, E0), dose, extras, error));
      ASSERT_TRUE(SimulateResponse(SmallRun(quantity, E0), other, extras, error)) << error;
      EXPECT_NE(other.provenance.find(std::string(DoseQuantityDescription(quantity))),
                std::string::npos);
      ASSERT_EQ(other.value.size(), dose.value.size());
      for (std::size_t i = 0; i < dose.value.size(); ++i) {
        // A grid point without air dose has no ratio to test.
        if (dose.value[i] > 0) {
          const double ratio = other.value[i] / dose.value[i];
          EXPECT_GE(ratio, lowest * 0.999) << "grid point " << i;
          EXPECT_LE(ratio, highest * 1.001) << "grid point " << i;
          // The once-scattered part is held to the same bounds separately, because an error in it
          // could be hidden in the total.
          EXPECT_GE(other.singleScattered[i] / dose.singleScattered[i], lowest * 0.999);
          EXPECT_LE(other.singleScattered[i] / dose.singleScattered[i], highest * 1.001);
        }
      }
    }
  }
}

}  // namespace
}  // namespace talmero::lbrf

namespace talmero::lbrf {
namespace {

TEST(ScoredQuantity, EnergyWindowsThatTileTheRangeSumToTheWholeResponse) {
  ResponseTable whole, low, high;
  SimulationExtras extras;
  std::string error;
  SimulationOptions o = SmallRun(DoseQuantity::kAirDose, 0.3);
  ASSERT_TRUE(SimulateResponse(o, whole, extras, error)) << error;
  // The two windows meet at 0.15 MeV and reach beyond the possible energies, below the 10 keV
  // cut-off and above the 0.3 MeV source, so a photon must count in exactly one of them.
  o.windowLow = 0.001;
  o.windowHigh = 0.15;
  ASSERT_TRUE(SimulateResponse(o, low, extras, error)) << error;
  o.windowLow = 0.15;
  o.windowHigh = 1000;
  ASSERT_TRUE(SimulateResponse(o, high, extras, error)) << error;
  EXPECT_NE(high.provenance.find("only photons arriving with 0.15 to 1000 MeV"), std::string::npos);
  double below = 0, total = 0;
  for (std::size_t i = 0; i < whole.value.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "grid point " << i);
    // The tolerance covers rounding only; a photon lost or counted twice at the shared edge would
    // exceed it.
    EXPECT_NEAR(low.value[i] + high.value[i], whole.value[i], 1e-9 * whole.value[i]);
    below += low.value[i];
    total += whole.value[i];
  }
  // Both bins hold part of the scattered dose.
  EXPECT_GT(below, 0.01 * total);
  // Without these two bounds, a window that took everything beside one that took nothing would
  // still pass the sum.
  EXPECT_LT(below, 0.99 * total);
}

}  // namespace
}  // namespace talmero::lbrf

#include <cstdlib>
#include <sys/wait.h>

#include "tests/tools/fit_test_files.h"

namespace talmero::lbrf {
namespace {

#ifdef TALMERO_LBRF_BINARY
// The table-making commands refuse a missing conversion table by its path,
// with the failure status, before any transport.
TEST(ScoredQuantity, CommandsNameTheMissingConversionTable) {
  testing::ScratchFolder folder("talmero-lbrf-quantity");
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case kCases[] = {
      {"simulate --quantity h10 --conversion-data nowhere --energies 1 --histories 1 --quiet",
       "nowhere/icrp74_h10_photons.txt"},
      {"adjoint --quantity effective-ap --conversion-data nowhere --energies 1 --quiet",
       "nowhere/icrp116_effective_dose_photons.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    // The command runs inside the scratch folder, so the relative name "nowhere" cannot match a
    // real folder and the output files stay there. The air data folder is the real one, leaving
    // the conversion table as the missing input.
    const std::string command = "cd '" + folder.path().string() +
                                "' && '" TALMERO_LBRF_BINARY "' " + c.arguments + " --data '" +
                                transport_test::AirDataFolder() + "' > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; a run ended by a signal becomes -1 and
    // fails the comparison.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    const std::string err = testing::ReadBytes(folder.File("err.txt"));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}
#endif

}  // namespace
}  // namespace talmero::lbrf
