// The check of a tabulated response set against adjoint solves at energies,
// angles and distances off the set's nodes: in dose terms (an isotropic point
// source and upward cones of 60, 30 and 10 degrees, detector level with the
// source) and point by point, with the goals the program's table mode is
// held to.
#pragma once

#include <string>
#include <vector>

#include "physics/tabulated_response.h"
#include "tools/lbrf/response_table.h"

namespace CLI {
class App;
}

namespace talmero::lbrf {

// Goals: in the goal range (1 m to min(3000 m, 20 mean free paths)) RMS and
// largest |D_set / D_check - 1|; out to 3000 m the largest; pointwise, the
// share of values within kPointTolerance where the set's own error estimate
// is below kPointErrorLimit.
inline constexpr double kSetGoalRms = 0.003;
inline constexpr double kSetGoalLargest = 0.01;
inline constexpr double kSetGoalLargestTo3000 = 0.03;
inline constexpr double kPointTolerance = 0.01;
inline constexpr double kPointErrorLimit = 0.005;
inline constexpr double kPointShareGoal = 0.99;

// One dose term: geometry index into SetCheckGeometries(), check energy and
// distance, the two integrals.
struct SetDoseDeviation {
  int geometry = 0;
  double E = 0.0, x = 0.0;
  double check = 0.0, set = 0.0;
  bool inGoalRange = false;  // x <= min(3000 m, 20 mean free paths of E)
  [[nodiscard]] double Deviation() const {
    return set / check - 1.0;
  }
};

// One value: R_set / R_check - 1 at a check point within the set's angles.
struct SetPointDeviation {
  double E = 0.0, phi = 0.0, x = 0.0;
  double deviation = 0.0;
  double setError = 0.0;  // the set's own error estimate there
  bool inGoalRange = false;
};

// "isotropic point source", "upward cone, 60 degrees", 30, 10.
[[nodiscard]] std::vector<std::string> SetCheckGeometries();

// Every dose term of the check table's energies and distances where the
// check holds values at every angle (not beyond its 30 mean free paths). The check's own integral
// interpolates its values the way the set is interpolated, over its denser angles (those within 0
// to 180 degrees exclusive; its value at 180 degrees, the degenerate ray of the solver, is left
// out).
[[nodiscard]] std::vector<SetDoseDeviation> SetDoseDeviations(const TabulatedResponse& set,
                                                              const ResponseTable& check);

// Every positive check value at angles within the set's first and last angle.
// The error estimate is the set's own, or, when `errors` is given (a set made
// without the error solutions), that set's: the error column of another table
// of the same solution method and discretisation.
[[nodiscard]] std::vector<SetPointDeviation>
SetPointDeviations(const TabulatedResponse& set, const ResponseTable& check,
                   const TabulatedResponse* errors = nullptr);

// The report's lines of one check energy: per geometry the RMS and largest
// deviation in the goal range and the largest out to 3000 m, with where.
[[nodiscard]] std::string FormatSetCheckEnergy(const std::vector<SetDoseDeviation>& dose, double E);

// The report: per energy and geometry, then the summary against the goals.
// Check energies that are nodes of the set are left out (and named).
[[nodiscard]] std::string FormatSetCheck(const std::string& setName, const TabulatedResponse& set,
                                         const std::string& checkName, const ResponseTable& check,
                                         const std::string& errorName = "",
                                         const TabulatedResponse* errors = nullptr);

struct SetCheckOptions {
  std::string set = "data/LBRF-TABLE.BIN";
  std::string table;  // the adjoint table off the nodes
  std::string out;
  std::string errorTable;  // the error column to use where the set has none
};

void AddSetCheckOptions(CLI::App& app, SetCheckOptions& options);
int RunSetCheck(const SetCheckOptions& options);

}  // namespace talmero::lbrf
