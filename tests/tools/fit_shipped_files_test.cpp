// The shipped coefficient files data/LOWGAM.DAT and data/HIGHGAM.DAT, and those
// of the radiation-protection quantities in data/h10, data/effective-ap and
// data/effective-iso: they load with the program's loader, give positive
// finite responses at every grid energy and angle of both sets, and reproduce
// the committed response table each was fitted to within the deviations that
// its committed fit report states.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "loaders/lbrf_table_file.h"
#include "physics/lbrf.h"
#include "tests/tools/fit_test_files.h"
#include "tools/lbrf/fit/fit_report.h"
#include "tools/lbrf/fit/grid_fit.h"

namespace talmero::lbrf {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

const fs::path kData = fs::path(TALMERO_SOURCE_DIR) / "data";

struct ReportedDeviation {
  double first = 0.0;  // m, first and last distance used
  double last = 0.0;
  std::size_t count = 0;
  double rms = 0.0;      // fraction
  double largest = 0.0;  // fraction
};
using GridKey = std::tuple<int, long, long>;  // set, energy in 1e-4 MeV, angle in 1e-2 degrees

GridKey KeyOf(int set, double E, double phi) {
  return {set, std::lround(E * 1e4), std::lround(phi * 1e2)};
}

// The per-grid-point lines of the fit report:
// set E angle lower-upper first-last n rms% max% err% status.
std::map<GridKey, ReportedDeviation> ReadReportedDeviations(const std::string& text) {
  std::map<GridKey, ReportedDeviation> reported;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    for (char& c : line) {
      c = c == '-' ? ' ' : c;  // the range columns read "lower- upper"
    }
    std::istringstream fields(line);
    int set = 0;
    double E = 0, phi = 0, lower = 0, upper = 0, first = 0, last = 0, rms = 0, largest = 0;
    std::size_t n = 0;
    if (fields >> set >> E >> phi >> lower >> upper >> first >> last >> n >> rms >> largest &&
        (set == 1 || set == 2)) {
      reported[KeyOf(set, E, phi)] = {first, last, n, rms / 100.0, largest / 100.0};
    }
  }
  return reported;
}

// The precision limit the report states: "only values with relative error below X%".
double ReportedPrecisionLimit(const std::string& text) {
  const std::string key = "relative error below ";
  const std::size_t at = text.find(key);
  return at == std::string::npos ? 0.0 : std::stod(text.substr(at + key.size())) / 100.0;
}

// The distances a grid point's fit used, from its reported first and last
// distance: the positive values between them with relative error below the
// stated limit, or all positive values between them where it was fitted on
// every value (the count tells which).
std::vector<std::size_t> DistancesUsed(const ResponseTable& table, std::size_t e, std::size_t a,
                                       const ReportedDeviation& reported, double limit) {
  std::vector<std::size_t> precise, positive;
  for (std::size_t x = 0; x < table.distances.size(); ++x) {
    const double d = table.distances[x];
    const std::size_t k = table.Index(e, a, x);
    // The report prints distances to 0.1 m.
    if (d < reported.first - 0.051 || d > reported.last + 0.051 || !(table.value[k] > 0.0)) {
      continue;
    }
    positive.push_back(x);
    if (table.relativeError[k] < limit) {
      precise.push_back(x);
    }
  }
  return precise.size() == reported.count ? precise : positive;
}

// One shipped set: its folder under data/ and the response table it was fitted to.
struct ShippedSet {
  const char* folder;  // "" for data/ itself
  const char* table;   // under data/response/
};

class ShippedCoefficients : public ::testing::TestWithParam<ShippedSet> {
protected:
  void SetUp() override {
    const fs::path folder = kData / GetParam().folder;
    if (!fs::exists(folder / "LOWGAM.DAT") || !fs::exists(folder / "HIGHGAM.DAT")) {
      GTEST_SKIP() << "no shipped coefficient files in " << folder;
    }
    for (const char* name : {"LOWGAM.DAT", "HIGHGAM.DAT"}) {
      fs::copy_file(folder / name, folder_.path() / name);
    }
    tables_ = LoadLbrfTables(folder_.path());
  }

  // The program's response at a grid point of `set`: through EvaluateLbrf where
  // the energy selects that set, otherwise (the high set's 10 MeV row) from
  // the loaded coefficients with the same form.
  double ResponseAt(const CoefficientSet& set, std::size_t i, std::size_t j, double x) const {
    const double E = set.energies[i];
    const bool selected = (set.number == 1) == (E <= 15.0);
    if (selected) {
      return EvaluateLbrf(tables_, E, set.angles[j], x, 0.0012);
    }
    const std::size_t s = static_cast<std::size_t>(set.number - 1);
    const ThreeParameterFit fit{tables_.a[s][i][j], tables_.b[s][i][j], tables_.c[s][i][j], true};
    return ((1.0 * 1.0) * E) * FittedShape(fit, x) * LbrfKappa();
  }

  ScratchFolder folder_{"talmero-shipped-coefficients"};
  LbrfTables tables_;
};

TEST_P(ShippedCoefficients, PositiveFiniteAtEveryGridEnergyAndAngle) {
  for (const CoefficientSet& set : CoefficientSets()) {
    for (std::size_t i = 0; i < set.energies.size(); ++i) {
      for (std::size_t j = 0; j < set.angles.size(); ++j) {
        for (double x : {1.0, 10.0, 100.0, 300.0, 1000.0, 3000.0}) {
          const double R = ResponseAt(set, i, j, x);
          EXPECT_TRUE(std::isfinite(R) && R > 0.0)
              << set.fileName << " " << set.energies[i] << " MeV " << set.angles[j]
              << " deg, x = " << x << " m: R = " << R;
        }
      }
    }
  }
  // Between 15 and 20 MeV the high set's 10 and 20 MeV rows are interpolated.
  const CoefficientSet high = CoefficientSets()[1];
  for (double phi : high.angles) {
    const double R = EvaluateLbrf(tables_, 17.5, phi, 500.0, 0.0012);
    EXPECT_TRUE(std::isfinite(R) && R > 0.0) << phi;
  }
}

TEST_P(ShippedCoefficients, ReproduceTheResponseTableWithinTheReportedDeviations) {
  const fs::path tablePath = kData / "response" / GetParam().table;
  const fs::path reportPath = kData / GetParam().folder / "fit-report.txt";
  ASSERT_TRUE(fs::exists(tablePath)) << "coefficient files shipped without their response table";
  ASSERT_TRUE(fs::exists(reportPath)) << "coefficient files shipped without their fit report";
  ResponseTable table;
  ASSERT_TRUE(ReadResponseTable(tablePath.string(), table));
  const std::string report = talmero::testing::ReadBytes(reportPath);
  const std::map<GridKey, ReportedDeviation> reported = ReadReportedDeviations(report);
  EXPECT_NE(report.find("of 385 grid points"), std::string::npos);
  const double precisionLimit = ReportedPrecisionLimit(report);
  ASSERT_GT(precisionLimit, 0.0);

  std::size_t checked = 0;
  for (const CoefficientSet& set : CoefficientSets()) {
    for (std::size_t i = 0; i < set.energies.size(); ++i) {
      const int e = FindGridValue(table.energies, set.energies[i]);
      ASSERT_GE(e, 0);
      for (std::size_t j = 0; j < set.angles.size(); ++j) {
        const int a = FindGridValue(table.angles, set.angles[j]);
        ASSERT_GE(a, 0);
        SCOPED_TRACE(::testing::Message() << set.fileName << " " << set.energies[i] << " MeV "
                                          << set.angles[j] << " deg");
        const auto found = reported.find(KeyOf(set.number, set.energies[i], set.angles[j]));
        ASSERT_NE(found, reported.end()) << "grid point missing from the fit report";
        const std::vector<std::size_t> used =
            DistancesUsed(table, e, a, found->second, precisionLimit);
        ASSERT_EQ(used.size(), found->second.count);
        double sumSquares = 0.0;
        double largest = 0.0;
        for (std::size_t x : used) {
          const double R = ResponseAt(set, i, j, table.distances[x]);
          const double deviation = R / table.value[table.Index(e, a, x)] - 1.0;
          sumSquares += deviation * deviation;
          largest = std::max(largest, std::fabs(deviation));
        }
        // The report prints per cent to two decimals.
        EXPECT_LE(largest, found->second.largest + 5.1e-5);
        EXPECT_NEAR(std::sqrt(sumSquares / static_cast<double>(used.size())), found->second.rms,
                    5.1e-5);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 385u);
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, ShippedCoefficients,
    ::testing::Values(ShippedSet{"", "air-response.txt"},
                      ShippedSet{"h10", "h10-response-adjoint.txt"},
                      ShippedSet{"effective-ap", "effective-ap-response-adjoint.txt"},
                      ShippedSet{"effective-iso", "effective-iso-response-adjoint.txt"}),
    [](const ::testing::TestParamInfo<ShippedSet>& paramInfo) {
      std::string name = *paramInfo.param.folder == '\0' ? "AirDose" : paramInfo.param.folder;
      std::erase(name, '-');
      return name;
    });

}  // namespace
}  // namespace talmero::lbrf
