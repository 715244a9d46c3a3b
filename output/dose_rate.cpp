/*
 * Settles what a run's dose values are per and turns them into rates, and gives the words and
 * column names that go with both. DoseBasisOf and RateUnitOf read the run settings; the word, name
 * and rate functions build on those two choices, so labels and numbers stay in step. There is no
 * shared state.
 */
#include "output/dose_rate.h"

#include "output/case_names.h"

namespace talmero {

// Photons per decay, when given, put the result back on a per-photon footing, so an activity alone
// is what selects kPerDecay.
DoseBasis DoseBasisOf(const RunSettings& settings) {
  return settings.activity && !settings.photonsPerDecay ? DoseBasis::kPerDecay
                                                        : DoseBasis::kPerSourcePhoton;
}

std::string_view DoseBasisWord(DoseBasis basis) {
  return basis == DoseBasis::kPerDecay ? "decay" : "photon";
}

std::string_view DoseBasisText(DoseBasis basis) {
  return basis == DoseBasis::kPerDecay ? "per decay" : "per source photon";
}

DoseRateUnit RateUnitOf(const RunSettings& settings) {
  return settings.rateUnit.value_or(DefaultDoseRateUnit(settings.quantity));
}

double DoseRateOf(const DoseRow& row, const RunSettings& settings) {
  const DoseRateUnitRow& unit = RowOf(RateUnitOf(settings));
  // photonsPerHour is dereferenced unchecked on both branches, so callers test it first. A
  // roentgen unit starts from the row's exposure, any other from its dose.
  const double perHour =
      unit.base == DoseRateBase::kRoentgen
          ? row.exposureR * *settings.photonsPerHour
          : DoseRatePerHour(row.dosePerPhoton, settings.quantity, *settings.photonsPerHour);
  // With a factor of 1000, a base rate of 0.002 per hour becomes 2.
  return perHour * unit.perBasePerHour;
}

std::string AirDoseColumn(DoseBasis basis) {
  return "dose_rad_per_" + std::string(DoseBasisWord(basis));
}

std::string ExposureColumn(DoseBasis basis) {
  return "dose_R_per_" + std::string(DoseBasisWord(basis));
}

std::string QuantityColumn(DoseQuantity quantity, DoseBasis basis) {
  const std::string name(QuantityName(quantity));
  return basis == DoseBasis::kPerDecay ? name + "_Sv_per_decay" : name;
}

std::string DoseRateColumn(const RunSettings& settings) {
  const DoseRateUnitRow& unit = RowOf(RateUnitOf(settings));
  const std::string tag(unit.columnTag);
  // The quantity is tested before the unit's base, which therefore matters for the air dose alone.
  if (settings.quantity != DoseQuantity::kAirDose) {
    return std::string(QuantityName(settings.quantity)) + "_" + tag;
  }
  return unit.base == DoseRateBase::kRoentgen ? "exposure_rate_" + tag : "dose_rate_" + tag;
}

std::string DoseRateDescription(const RunSettings& settings) {
  if (settings.quantity != DoseQuantity::kAirDose) {
    return "rate of " + std::string(QuantityDescription(settings.quantity));
  }
  return RowOf(RateUnitOf(settings)).base == DoseRateBase::kRoentgen ? "exposure rate"
                                                                     : "absorbed dose rate in air";
}

}  // namespace talmero
