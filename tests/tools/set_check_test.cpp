// The shipped air-dose tabulated set against the committed adjoint check
// table, recomputed for a sample of its energies: the lines of the committed
// check report for those energies come out the same, character for
// character, and they meet the goals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "loaders/tabulated_response_file.h"
#include "tests/support/whole_file.h"
#include "tools/lbrf/set_check.h"

namespace talmero::lbrf {
namespace {

const std::string kSource = TALMERO_SOURCE_DIR;

// The check table at the energies given (exact matches), as a table of its own.
ResponseTable SampleEnergies(const ResponseTable& table, const std::vector<double>& energies) {
  ResponseTable out = table;
  out.energies.clear();
  out.value.clear();
  out.relativeError.clear();
  out.singleScattered.clear();
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    bool wanted = false;
    for (double E : energies) {
      wanted = wanted || E == table.energies[e];
    }
    if (!wanted) {
      continue;
    }
    out.energies.push_back(table.energies[e]);
    const std::size_t from = table.Index(e, 0, 0);
    const std::size_t count = table.angles.size() * table.distances.size();
    out.value.insert(out.value.end(), table.value.begin() + from,
                     table.value.begin() + from + count);
    out.relativeError.insert(out.relativeError.end(), table.relativeError.begin() + from,
                             table.relativeError.begin() + from + count);
  }
  return out;
}

TEST(SetCheck, SampleOfTheCommittedCheckIsRecomputed) {
  const TabulatedResponse set(LoadTabulatedResponseFile(kSource + "/data/LBRF-TABLE.BIN"));
  ResponseTable check;
  ASSERT_TRUE(ReadResponseTable(kSource + "/data/validation/set-check-air-dose-table.txt", check));
  const std::vector<double> sample = {0.662, 1.3325, 6.129};
  const ResponseTable part = SampleEnergies(check, sample);
  ASSERT_EQ(part.energies.size(), sample.size());
  const std::vector<SetDoseDeviation> dose = SetDoseDeviations(set, part);
  const std::string report =
      talmero::testing::ReadBytes(kSource + "/data/validation/set-check-air-dose.txt");
  for (double E : sample) {
    SCOPED_TRACE(E);
    const std::string lines = FormatSetCheckEnergy(dose, E);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(report.find(lines), std::string::npos) << lines;
  }
  for (const SetDoseDeviation& d : dose) {
    if (d.inGoalRange) {
      EXPECT_LE(std::fabs(d.Deviation()), kSetGoalLargest) << d.E << " MeV, " << d.x << " m";
    }
  }
}

}  // namespace
}  // namespace talmero::lbrf
