// One case from the problem data file: a separator line, the title line, the
// case record of seven values and one record per energy group. The end of the
// file at any of them is the normal end of a file run; a value the
// computation cannot use stops the run before anything of the case is reported.
#include <cstdint>
#include <string>

#include "app/case_checks.h"
#include "app/case_input.h"
#include "text/channel.h"
#include "text/console.h"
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

[[noreturn]] void StopOnDataFileError() {
  WriteConsoleList("**** Error in data file: Program stopped");
  StopProgram();
}

// The codes are read as integers; a null value keeps the previous case's code.
void ReadCaseRecord(CaseData& caseData, std::int32_t distancesOnNull) {
  Spectrum& spectrum = caseData.spectrum;
  std::int32_t geometryCode = CodeOf(caseData.geometry);
  std::int32_t distances = distancesOnNull;
  std::int32_t shieldCode = CodeOf(caseData.shieldMaterial);
  ApplyReadBranches(ReadListFromFile(
      kDataChannel, {&geometryCode, &caseData.airDensity, &distances, &shieldCode,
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
void ReadSpectrumRecords(Spectrum& spectrum) {
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    ApplyReadBranches(ReadListFromFile(kDataChannel, {&spectrum.emid[k], &spectrum.frequency[k]}));
    if (!EmidAllowed(spectrum.emid[k])) {
      StopOnDataFileError();
    }
  }
}

}  // namespace

void ReadCaseFromFile(CaseData& caseData, std::int32_t distancesOnNull) {
  std::string separator;  // the line must be there; its character is not used
  ApplyReadBranches(ReadLineFromFile(kDataChannel, 1, separator));
  ApplyReadBranches(ReadLineFromFile(kDataChannel, 80, caseData.title));
  ReadCaseRecord(caseData, distancesOnNull);
  ReadSpectrumRecords(caseData.spectrum);
  StopIfShieldedEnergyTooHigh(caseData);
}

}  // namespace talmero
