// The settings of a whole run, apart from the cases: the dose quantity every
// dose table holds and, given an activity, the source photons per hour that
// turn doses per photon into dose rates in the machine-readable tables and the
// plot. The command line sets them once; every case of the run shares them.
#pragma once

#include <cstdint>
#include <optional>

#include "core/dose_quantity.h"
#include "core/dose_rate_unit.h"

namespace talmero {

// The line-beam response model of a run: the three-parameter form of the
// coefficient files (classic), or the tabulated set beside them (table).
enum class ResponseModelKind {
  kClassic,
  kTable,
};

// The command-line word: "classic" or "table".
[[nodiscard]] constexpr const char* ResponseModelWord(ResponseModelKind kind) {
  return kind == ResponseModelKind::kTable ? "table" : "classic";
}

// The relative tolerance to which table mode converges each row's direction
// integral in the Gauss order unless the run names another, and the range a
// run may name (finer than 1e-6 the orders cannot agree before order 32 for
// rounding; coarser than 0.1 the integral is hardly converged at all).
inline constexpr double kTableDirectionTolerance = 1e-3;
inline constexpr double kLeastTableDirectionTolerance = 1e-6;
inline constexpr double kGreatestTableDirectionTolerance = 0.1;
// The most equal panels of each direction dimension the converged integral
// puts the 32-point rule on (32 x 8 = 256 nodes per dimension) before it
// stops and flags the row: a row that needs them all costs about 85 times
// one of order 32; the demanding rows measured converge on 4 at most.
inline constexpr std::int32_t kMaxDirectionPanels = 8;

struct RunSettings {
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::optional<double> photonsPerHour;
  ResponseModelKind response = ResponseModelKind::kClassic;
  // What photonsPerHour was made of: the activity (Bq) and, where given, the
  // photons per decay (without it the group frequencies are per decay, and so
  // are the table's doses); and the unit the rates are given in.
  std::optional<double> activity;
  std::optional<double> photonsPerDecay;
  std::optional<DoseRateUnit> rateUnit;  // none: Gy/h for air dose, Sv/h otherwise
  // The relative tolerance of table mode's converged direction integral.
  double tableTolerance = kTableDirectionTolerance;
};

}  // namespace talmero
