// The check of the fitted coefficients in dose terms: the dose of a source
// that emits into many directions, from the coefficients as written to the
// files and evaluated as the program evaluates them (EvaluateLbrf: energy
// interpolation on the values, angle interpolation on their logarithms),
// against the same direction integral over the response table (ln R linear in
// phi between the table's angles). Sources: the isotropic point source and
// upward cones of half-angle 60, 30 and 10 degrees about the vertical with the
// detector level with the source. At every table energy and every table
// distance from 10 m to min(3000 m, 20 mean free paths), and apart from 1 to
// 10 m.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "physics/lbrf_tables.h"
#include "tools/lbrf/fit/direction_integral.h"
#include "tools/lbrf/fit/grid_fit.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {

// The goals of one source geometry: RMS and largest |D_fit / D_table - 1|.
struct DoseGoal {
  SourceGeometry geometry;
  double rmsLimit = 0.0;
  double largestLimit = 0.0;
};

// Point source and the 60-degree cone: 5% RMS, 15% largest; the 30- and
// 10-degree cones: 7% RMS, 25% largest.
[[nodiscard]] std::vector<DoseGoal> DoseGoals();

// The program's coefficient tables filled from both sets' fits (file order,
// coefficients as written): what LoadLbrfTables reads from the written files.
[[nodiscard]] LbrfTables TablesFromFits(const std::vector<GridPointFit>& fits);

// (1/4 pi) times the direction integral of the table's R at energy index e
// and distance index x, ln R linear in phi between the table's angles and
// continued linearly from the end pairs; 0 when a value the integral needs is
// not positive. `upper` set: the same with every value raised by its error.
[[nodiscard]] double TableDirectionIntegral(const ResponseTable& table, std::size_t e,
                                            std::size_t x, const SourceGeometry& geometry,
                                            bool upper = false);

// The same integral of the program's response at energy E (MeV), distance x
// (m), air at 0.0012 g/cm^3.
[[nodiscard]] double ProgramDirectionIntegral(const LbrfTables& tables, double E, double x,
                                              const SourceGeometry& geometry,
                                              const std::vector<double>& tableAngles);

// One compared point.
struct DosePoint {
  double energy = 0.0;      // MeV
  double distance = 0.0;    // m
  double deviation = 0.0;   // D_fit / D_table - 1
  double tableError = 0.0;  // relative error of D_table (upper bound: errors added linearly)
};

// Every table energy (or the given table's energies, off-grid ones included)
// and distance in [from, to(E)] with to(E) = min(3000 m, 20 mean free paths)
// when `to` is 0.
[[nodiscard]] std::vector<DosePoint> CompareDoses(const ResponseTable& table,
                                                  const LbrfTables& tables,
                                                  const SourceGeometry& geometry, double from,
                                                  double to);

// RMS and largest |deviation| over points.
struct DoseStatistics {
  std::size_t count = 0;
  double rms = 0.0;
  double largest = 0.0;
  DosePoint worst;
};
[[nodiscard]] DoseStatistics SummariseDoses(const std::vector<DosePoint>& points, double lowestE,
                                            double highestE);

// The program's energy interpolation applied to the grid table itself: at
// each off-grid energy of `offGrid` (inside the low-energy set), R at every
// table angle interpolated linearly in energy between the grid table's values
// at the set's neighbouring grid energies, as the program interpolates its
// responses, then integrated like the table (ln R linear in phi); deviation
// D_interpolated / D_offGrid - 1 at every distance from 10 m to the range end.
// No fit is involved: what remains is the interpolation's own error.
[[nodiscard]] std::vector<DosePoint> CompareInterpolatedTable(const ResponseTable& grid,
                                                              const ResponseTable& offGrid,
                                                              const SourceGeometry& geometry);

// The report section: per geometry and energy range the statistics against
// the goals, then per energy the RMS and largest from 10 m and from 1 to 10 m.
// `title` names the table compared. Given `grid` (the table of the grid
// energies, `table` being off the grid), also the point source of
// CompareInterpolatedTable per energy.
[[nodiscard]] std::string DoseCheckText(const ResponseTable& table, const LbrfTables& tables,
                                        const std::string& title,
                                        const ResponseTable* grid = nullptr);

}  // namespace talmero::lbrf
