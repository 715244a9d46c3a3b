// One case from the problem data file: a separator line, the title line, the
// case record of seven values and one record per energy group. The end of the
// file at any of them is the normal end of a file run; a value the
// computation cannot use is refused before anything of the case is reported.
#include <cstdint>
#include <optional>
#include <string>

#include "app/case_checks.h"
#include "app/case_input.h"
#include "core/data_file_refusal.h"
#include "text/channel.h"
#include "text/list_read.h"
#include "text/stop.h"

namespace talmero {
namespace {

// The end branch of every case read is the orderly stop, without a message;
// there is no error branch, so a malformed value is the failure exit.
void ApplyReadBranches(ReadStatus status) {
  if (status == ReadStatus::end) {
    StopProgram();
  }
  if (status == ReadStatus::malformed) {
    FailOnRead(kDataChannel, status);
  }
}

[[noreturn]] void RefuseValue(const ValueLimit& limit, const std::string& value) {
  throw DataFileRefusal{kDataFileErrorMessage, RefusalReason(limit, value)};
}

// The values in the order of the record; the thickness counts only with a shield.
void CheckCaseRecord(const CaseData& caseData) {
  const Spectrum& spectrum = caseData.spectrum;
  if (!GeometryTypeAllowed(caseData.geometry)) {
    RefuseValue(kGeometryTypeLimit, ShownValue(caseData.geometry));
  }
  if (!AirDensityAllowed(caseData.airDensity)) {
    RefuseValue(kAirDensityLimit, ShownValue(caseData.airDensity));
  }
  if (!DistanceCountAllowed(caseData.rowCount)) {
    RefuseValue(kDistanceCountLimit, ShownValue(caseData.rowCount));
  }
  if (!ShieldCodeAllowed(caseData.shieldMaterial)) {
    RefuseValue(kShieldCodeLimit, ShownValue(caseData.shieldMaterial));
  }
  if (!ShieldThicknessAllowed(caseData.shieldThickness)) {
    RefuseValue(kShieldThicknessLimit, ShownValue(caseData.shieldThickness));
  }
  if (!GaussOrderAllowed(caseData.gaussOrder)) {
    RefuseValue(kGaussOrderLimit, ShownValue(caseData.gaussOrder));
  }
  if (!GroupCountAllowed(spectrum.groupCount)) {
    RefuseValue(kGroupCountLimit, ShownValue(spectrum.groupCount));
  }
}

void ReadCaseRecord(CaseData& caseData) {
  Spectrum& spectrum = caseData.spectrum;
  ApplyReadBranches(
      ReadListFromFile(kDataChannel, {&caseData.geometry, &caseData.airDensity, &caseData.rowCount,
                                      &caseData.shieldMaterial, &caseData.shieldThickness,
                                      &caseData.gaussOrder, &spectrum.groupCount}));
  if (caseData.shieldMaterial == kNoShield) {
    caseData.shieldThickness = 0.0;
  }
  CheckCaseRecord(caseData);
}

// Each group starts its own record: whatever follows its two values on the
// line is ignored.
void ReadSpectrumRecords(Spectrum& spectrum) {
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    ApplyReadBranches(ReadListFromFile(kDataChannel, {&spectrum.emid[k], &spectrum.frequency[k]}));
    const std::string group = " of group " + std::to_string(k + 1);
    if (!EmidAllowed(spectrum.emid[k])) {
      RefuseValue(kEmidLimit, ShownValue(spectrum.emid[k]) + group);
    }
    if (!FrequencyAllowed(spectrum.frequency[k])) {
      RefuseValue(kFrequencyLimit, ShownValue(spectrum.frequency[k]) + group);
    }
  }
}

// With a shield the run stops on the first group above 10 MeV.
void CheckShieldedEnergies(const CaseData& caseData) {
  if (const std::optional<std::int32_t> group = ShieldedGroupAboveTenMeV(caseData)) {
    throw DataFileRefusal{
        std::string(kShieldedEnergyStop),
        "Emid " + ShownValue(caseData.spectrum.emid[*group - 1]) + " of group " +
            std::to_string(*group) + " is refused with a shield; it must be at most 10 MeV"};
  }
}

}  // namespace

void ReadCaseFromFile(CaseData& caseData) {
  std::string separator;  // the line must be there; its character is not used
  ApplyReadBranches(ReadLineFromFile(kDataChannel, 1, separator));
  ApplyReadBranches(ReadLineFromFile(kDataChannel, 80, caseData.title));
  ReadCaseRecord(caseData);
  ReadSpectrumRecords(caseData.spectrum);
  CheckShieldedEnergies(caseData);
}

}  // namespace talmero
