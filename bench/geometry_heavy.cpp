// The heavy case of each geometry, without a shield and under a lead slab:
// order 32 (and, for comparison, the light order 4), 99 energy groups, 100
// table rows, computed by the engine as the program computes them (nodes
// prepared per row, the response's energy part per row and group, shared slab
// transmissions per case). In the same run the node-by-node evaluation with DirectionResponse
// is timed on three of the rows; both are reported per node and group, with
// the speed-up, and the rows they share must agree bit for bit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/case_data.h"
#include "core/case_result.h"
#include "core/run_settings.h"
#include "engine/compute_case.h"
#include "engine/skyshine_case.h"
#include "geometry/building/building_row_dose.h"
#include "geometry/case_medium.h"
#include "loaders/tabulated_response_file.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"
#include "physics/three_parameter_response.h"
#include "tests/reference/building_dose.h"
#include "tests/reference/silo_dose.h"
#include "tests/reference/wall_dose.h"
#include "tests/support/fixture_tables.h"

namespace {

using namespace talmero;

constexpr std::int32_t kGroups = 99;
constexpr std::int32_t kRows = 100;
// The rows that the node-by-node evaluation also runs.
const std::vector<std::int32_t> kDirectRows = {34, 67, 100};

using testing::FixtureTables;

// 99 groups log-spaced from 0.1 to 10 MeV; with a shield 10 g/cm^2 of lead
// (about 0.9 cm), which leaves most slant paths inside the buildup data.
CaseData HeavyCaseData(bool lead, std::int32_t order) {
  CaseData caseData;
  caseData.airDensity = 0.00122;
  caseData.gaussOrder = order;
  caseData.intermediateDistances = kRows - 1;
  caseData.shieldMaterial = lead ? ShieldMaterial::kLead : ShieldMaterial::kNone;
  caseData.shieldThickness = lead ? 10.0 : 0.0;
  caseData.spectrum.groupCount = kGroups;
  for (std::int32_t K = 0; K < kGroups; ++K) {
    caseData.spectrum.emid[K] = 0.1 * std::pow(100.0, K / (kGroups - 1.0));
    caseData.spectrum.frequency[K] = 1.0 / kGroups;
  }
  return caseData;
}

// Silo: Hs 3, Hd 0, R 2, Xd 500 (m).
struct Silo {
  static constexpr std::int32_t kSectors = 1;
  double Hs = 3.0, Hd = 0.0, R = 2.0, Xd = 500.0;

  void PutDetectorOnNormal() {}  // it always is

  CaseGeometry Geometry() const {
    return SiloGeometry{Hs, Hd, R, Xd};
  }

  std::vector<double> DirectRows(const CaseMedium& medium, const GaussRule& rule, std::int32_t N,
                                 const std::vector<std::int32_t>& rows) const {
    const LbrfTables& tables = FixtureTables();
    const double c = Hs / std::sqrt(R * R + Hs * Hs);
    std::vector<double> doses;
    for (const std::int32_t J : rows) {
      const double X = Xd / kRows * J;
      const double dz = Hs - Hd;
      const double alpha = std::atan(dz / X);
      const double S = std::sqrt(dz * dz + X * X);
      doses.push_back(SpectrumWeightedDose(medium, S, [&](std::int32_t, const GroupAtRow& group) {
        return SiloDose(tables, rule, N, c, group, alpha);
      }));
    }
    return doses;
  }
};

// Wall: Hs 3, Hd 0, R 2, Zd 40 (or 0 on the normal), Xd 500 (m).
struct Wall {
  static constexpr std::int32_t kSectors = 3;
  double Hs = 3.0, Hd = 0.0, R = 2.0, Zd = 40.0, Xd = 500.0;

  void PutDetectorOnNormal() {
    Zd = 0.0;
  }

  CaseGeometry Geometry() const {
    return WallGeometry{Hs, Hd, R, Zd, Xd};
  }

  std::vector<double> DirectRows(const CaseMedium& medium, const GaussRule& rule, std::int32_t N,
                                 const std::vector<std::int32_t>& rows) const {
    const LbrfTables& tables = FixtureTables();
    const WallEdge wall{R, Hs};
    std::vector<double> doses;
    for (const std::int32_t J : rows) {
      const double X = Xd / kRows * J;
      const double beta = std::atan(Zd / X);
      const double dz = Hs - Hd;
      const double alpha = std::atan(dz / std::sqrt(X * X + Zd * Zd));
      const double S = std::sqrt(dz * dz + X * X + Zd * Zd);
      doses.push_back(SpectrumWeightedDose(medium, S, [&](std::int32_t, const GroupAtRow& group) {
        return WallDose(tables, rule, N, wall, group, alpha, beta);
      }));
    }
    return doses;
  }
};

// Building: Hs 3, Hd 0, X1 5, X2 5, Y1 8, Y2 6, Yd 4 (or 0 on the normal),
// Xd 500 (m).
struct Building {
  static constexpr std::int32_t kSectors = 4;
  BuildingWalls walls{5.0, 5.0, 8.0, 6.0, 3.0};
  double Hd = 0.0, Yd = 4.0, Xd = 500.0;

  void PutDetectorOnNormal() {
    Yd = 0.0;
  }

  CaseGeometry Geometry() const {
    return BuildingGeometry{walls.Hs, Hd, walls.X1, walls.X2, walls.Y1, walls.Y2, Yd, Xd};
  }

  std::vector<double> DirectRows(const CaseMedium& medium, const GaussRule& rule, std::int32_t N,
                                 const std::vector<std::int32_t>& rows) const {
    const LbrfTables& tables = FixtureTables();
    const BuildingWalls& g = walls;
    std::vector<double> doses;
    for (const std::int32_t J : rows) {
      const double X = Xd / kRows * J;
      const double beta = std::atan(Yd / X);
      const BuildingAzimuths azimuths = SeenBuildingAzimuths(g, beta);
      const double dz = g.Hs - Hd;
      const double alpha = std::atan(dz / std::sqrt(X * X + Yd * Yd));
      const double S = std::sqrt(dz * dz + X * X + Yd * Yd);
      doses.push_back(SpectrumWeightedDose(medium, S, [&](std::int32_t, const GroupAtRow& group) {
        return BuildingDose(tables, rule, N, g, azimuths, group, alpha);
      }));
    }
    return doses;
  }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One iteration: the whole case by prepared nodes (the reported time), then
// the direct rows. Counters: fast_ns and direct_ns per node and group,
// speedup, and the node-group evaluations of the whole case.
template <class Geometry> void BM_HeavyCase(benchmark::State& state) {
  const bool lead = state.range(0) != 0;
  Geometry geometry;
  if (state.range(2) != 0) {
    geometry.PutDetectorOnNormal();
  }
  const auto order = static_cast<std::int32_t>(state.range(1));
  const CaseData caseData = HeavyCaseData(lead, order);
  const CaseMedium medium = MediumOf(caseData);
  GaussRule rule;
  MakeGaussRule(order, rule);
  const RunSettings settings;
  const SkyshineCase skyshineCase = MakeSkyshineCase(
      caseData, geometry.Geometry(),
      std::make_shared<const ThreeParameterResponse>(FixtureTables(), settings.quantity));
  const double nodeGroupsPerRow = double(Geometry::kSectors) * order * order * kGroups;

  double fastSeconds = 0;
  double directSeconds = 0;
  for (auto _ : state) {
    const auto fastStart = std::chrono::steady_clock::now();
    const SkyshineResult computed = ComputeCase(skyshineCase, settings);
    const double fastTime = SecondsSince(fastStart);
    state.SetIterationTime(fastTime);
    fastSeconds += fastTime;

    const auto directStart = std::chrono::steady_clock::now();
    const std::vector<double> direct = geometry.DirectRows(medium, rule, order, kDirectRows);
    directSeconds += SecondsSince(directStart);

    for (std::size_t r = 0; r < kDirectRows.size(); ++r) {
      const std::size_t J = static_cast<std::size_t>(kDirectRows[r]);
      const double fast = computed.rows[J - 1].dosePerPhoton;
      if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(direct[r])) {
        state.SkipWithError("the prepared-node dose differs from the direct dose");
      }
    }
    benchmark::DoNotOptimize(computed.rows.data());
  }
  const double iterations = static_cast<double>(state.iterations());
  const double fastNs = fastSeconds * 1e9 / (iterations * nodeGroupsPerRow * kRows);
  const auto directRows = static_cast<double>(kDirectRows.size());
  const double directNs = directSeconds * 1e9 / (iterations * nodeGroupsPerRow * directRows);
  state.counters["fast_ns"] = fastNs;
  state.counters["direct_ns"] = directNs;
  state.counters["speedup"] = directNs / fastNs;
  state.counters["node_groups"] = nodeGroupsPerRow * kRows;
}

// The same case in table mode: the shipped air-dose tabulated set behind the
// response interface, each row's direction integral converged in the order
// (the given order the least). Counters: the largest order and panels a row
// used, and the rows that needed a composite rule.
template <class Geometry> void BM_HeavyCaseTable(benchmark::State& state) {
  const bool lead = state.range(0) != 0;
  Geometry geometry;
  const auto order = static_cast<std::int32_t>(state.range(1));
  const CaseData caseData = HeavyCaseData(lead, order);
  RunSettings settings;
  settings.response = ResponseModelKind::kTable;
  static const std::shared_ptr<const LineBeamResponse> model =
      LoadTabulatedResponseModel(TALMERO_SOURCE_DIR "/data", DoseQuantity::kAirDose);
  SkyshineCase skyshineCase = MakeSkyshineCase(caseData, geometry.Geometry(), model);
  skyshineCase.directionTolerance = kTableDirectionTolerance;
  std::int32_t largest = 0;
  std::int32_t panels = 0;
  std::int32_t composite = 0;
  for (auto _ : state) {
    const SkyshineResult computed = ComputeCase(skyshineCase, settings);
    composite = 0;
    for (const DoseRow& row : computed.rows) {
      largest = std::max(largest, row.gaussOrderUsed);
      panels = std::max(panels, row.directionPanels);
      composite += row.directionPanels > 1 ? 1 : 0;
    }
    benchmark::DoNotOptimize(computed.rows.data());
  }
  state.counters["largest_order"] = largest;
  state.counters["largest_panels"] = panels;
  state.counters["composite_rows"] = composite;
}

#define TALMERO_HEAVY_TABLE_CASE(Geometry)                                                         \
  BENCHMARK_TEMPLATE(BM_HeavyCaseTable, Geometry)                                                  \
      ->ArgNames({"lead", "order"})                                                                \
      ->Args({0, 32})                                                                              \
      ->Args({1, 32})                                                                              \
      ->MinTime(0.5)                                                                               \
      ->Unit(benchmark::kMillisecond)
TALMERO_HEAVY_TABLE_CASE(Silo);
TALMERO_HEAVY_TABLE_CASE(Wall);
TALMERO_HEAVY_TABLE_CASE(Building);

// Arguments: lead (0 no shield, 1 lead slab), the Gauss order, and normal
// (1: the detector on the normal of the wall, or of the building's front
// wall, so that every row has the same nodes and the slab transmissions are
// formed once per case).
#define TALMERO_HEAVY_CASE(Geometry)                                                               \
  BENCHMARK_TEMPLATE(BM_HeavyCase, Geometry)                                                       \
      ->ArgNames({"lead", "order", "normal"})                                                      \
      ->Args({0, 32, 0})                                                                           \
      ->Args({1, 32, 0})                                                                           \
      ->Args({0, 4, 0})                                                                            \
      ->Args({1, 4, 0})                                                                            \
      ->UseManualTime()                                                                            \
      ->MinTime(0.5)                                                                               \
      ->Unit(benchmark::kMillisecond)
TALMERO_HEAVY_CASE(Silo);
TALMERO_HEAVY_CASE(Wall)->Args({1, 32, 1});
TALMERO_HEAVY_CASE(Building)->Args({1, 32, 1});

}  // namespace
