#include "output/dose_rate.h"

#include "output/case_names.h"

namespace talmero {

DoseBasis DoseBasisOf(const CaseData& input) {
  return input.activity && !input.photonsPerDecay ? DoseBasis::kPerDecay
                                                  : DoseBasis::kPerSourcePhoton;
}

std::string_view DoseBasisWord(DoseBasis basis) {
  return basis == DoseBasis::kPerDecay ? "decay" : "photon";
}

std::string_view DoseBasisText(DoseBasis basis) {
  return basis == DoseBasis::kPerDecay ? "per decay" : "per source photon";
}

DoseRateUnit RateUnitOf(const CaseData& input) {
  return input.rateUnit.value_or(DefaultDoseRateUnit(input.quantity));
}

double DoseRateOf(const DoseRow& row, const CaseData& input) {
  const DoseRateUnitRow& unit = RowOf(RateUnitOf(input));
  const double perHour =
      unit.base == DoseRateBase::kRoentgen
          ? row.exposureR * *input.photonsPerHour
          : DoseRatePerHour(row.dosePerPhoton, input.quantity, *input.photonsPerHour);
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

std::string DoseRateColumn(const CaseData& input) {
  const DoseRateUnitRow& unit = RowOf(RateUnitOf(input));
  const std::string tag(unit.columnTag);
  if (input.quantity != DoseQuantity::kAirDose) {
    return std::string(QuantityName(input.quantity)) + "_" + tag;
  }
  return unit.base == DoseRateBase::kRoentgen ? "exposure_rate_" + tag : "dose_rate_" + tag;
}

std::string DoseRateDescription(const CaseData& input) {
  if (input.quantity != DoseQuantity::kAirDose) {
    return "rate of " + std::string(QuantityDescription(input.quantity));
  }
  return RowOf(RateUnitOf(input)).base == DoseRateBase::kRoentgen ? "exposure rate"
                                                                  : "absorbed dose rate in air";
}

}  // namespace talmero
