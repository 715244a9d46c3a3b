// What the dose values of a run's tables are per, and the dose rates beside
// them: the values are per source photon, or per decay where an activity is
// given without photons per decay (the group frequencies are then yields per
// decay); the rate of a row is the value times the source photons (or
// decays) per hour, in the run's rate unit. The machine-readable tables, the
// plot and the HTML report all name and compute them here.
#pragma once

#include <string>
#include <string_view>

#include "core/case_result.h"
#include "core/run_settings.h"

namespace talmero {

enum class DoseBasis { kPerSourcePhoton, kPerDecay };

[[nodiscard]] DoseBasis DoseBasisOf(const RunSettings& settings);

// "photon" or "decay", the end of a column name such as dose_rad_per_photon.
[[nodiscard]] std::string_view DoseBasisWord(DoseBasis basis);

// "per source photon" or "per decay".
[[nodiscard]] std::string_view DoseBasisText(DoseBasis basis);

// The unit the run's rates are given in: the one asked for, else Gy/h for
// the air dose and Sv/h for the other quantities.
[[nodiscard]] DoseRateUnit RateUnitOf(const RunSettings& settings);

// The rate of a row in the run's unit (the settings must have photonsPerHour):
// the air dose (rad, as Gy) or the exposure (R) or the quantity (Sv) per
// photon, times the photons per hour, times the unit's factor.
[[nodiscard]] double DoseRateOf(const DoseRow& row, const RunSettings& settings);

// The names of the dose columns: dose_rad_per_photon and dose_R_per_photon
// (or _per_decay) for the air dose; the quantity's name (h10, ...) per source
// photon, or h10_Sv_per_decay.
[[nodiscard]] std::string AirDoseColumn(DoseBasis basis);
[[nodiscard]] std::string ExposureColumn(DoseBasis basis);
[[nodiscard]] std::string QuantityColumn(DoseQuantity quantity, DoseBasis basis);

// The rate column: dose_rate_Gy_per_h, exposure_rate_R_per_h, or the
// quantity's name and the unit, e.g. h10_Sv_per_h, h10_uSv_per_h, h10_mSv_per_y.
[[nodiscard]] std::string DoseRateColumn(const RunSettings& settings);

// The rate as a person reads it: "dose rate in air" or "exposure rate" or
// "rate of " and the quantity's description, e.g. "rate of ambient dose
// equivalent H*(10)".
[[nodiscard]] std::string DoseRateDescription(const RunSettings& settings);

}  // namespace talmero
