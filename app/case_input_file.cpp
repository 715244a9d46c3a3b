// One case from the problem data file: a separator line, the title line, the
// case record of seven values and one record per energy group. The end of the
// file at any of them is the normal end of a file run; a value the
// computation cannot use stops the run before anything of the case is reported.
#include <cstdint>
#include <string>

#include "app/case_checks.h"
#include "app/case_input.h"
#include "text/channel.h"
#include "text/list_read.h"
#include "text/orderly_stop.h"

namespace talmero {
namespace {

// The end branch of every case read is the orderly stop, without a message;
// there is no error branch, so a malformed value is the read's failure.
void ApplyReadBranches(TextState& text, ReadStatus status) {
  if (status == ReadStatus::end) {
    throw OrderlyStop();
  }
  if (status == ReadStatus::malformed) {
    throw ReadFailure(text, ChannelNumber::kData, status);
  }
}

[[noreturn]] void StopOnDataFileError() {
  throw OrderlyStop("**** Error in data file: Program stopped");
}

// The codes are read as integers; a null value keeps the previous case's code.
void ReadCaseRecord(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  Spectrum& spectrum = caseData.spectrum;
  std::int32_t geometryCode = CodeOf(caseData.geometry);
  std::int32_t distances = distancesOnNull;
  std::int32_t shieldCode = CodeOf(caseData.shieldMaterial);
  ApplyReadBranches(text, ReadListFromFile(text, 
      ChannelNumber::kData, {&geometryCode, &caseData.airDensity, &distances, &shieldCode,
                     &caseData.shieldThickness, &caseData.gaussOrder, &spectrum.groupCount}));
  caseData.geometry = GeometryKindOfCode(geometryCode);
  caseData.intermediateDistances = distances;
  if (shieldCode == CodeOf(ShieldMaterial::kNone)) {
    caseData.shieldThickness = 0.0;
  }
  if (!GroupCountAllowed(spectrum.groupCount) || !GaussOrderAllowed(caseData.gaussOrder) ||
      !ShieldCodeAllowed(shieldCode) || !AirDensityAllowed(caseData.airDensity)) {
    StopOnDataFileError();
  }
  caseData.shieldMaterial = ShieldMaterialOfCode(shieldCode);
}

// Each group starts its own record: whatever follows its two values on the
// line is ignored.
void ReadSpectrumRecords(TextState& text, Spectrum& spectrum) {
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    ApplyReadBranches(text, ReadListFromFile(text, ChannelNumber::kData, {&spectrum.emid[k], &spectrum.frequency[k]}));
    if (!EmidAllowed(spectrum.emid[k])) {
      StopOnDataFileError();
    }
  }
}

}  // namespace

void ReadCaseFromFile(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  std::string separator;  // the line must be there; its character is not used
  ApplyReadBranches(text, ReadLineFromFile(text, ChannelNumber::kData, 1, separator));
  ApplyReadBranches(text, ReadLineFromFile(text, ChannelNumber::kData, 80, caseData.title));
  ReadCaseRecord(text, caseData, distancesOnNull);
  ReadSpectrumRecords(text, caseData.spectrum);
  StopIfShieldedEnergyTooHigh(caseData);
}

}  // namespace talmero
