// One case from the problem data file: a separator line, the title line, the
// case record of seven values and one record per energy group. The end of the
// file at any of them is the normal end of a file run; a value the
// computation cannot use is refused before anything of the case is reported.
#include <cstdint>
#include <optional>
#include <string>

#include "app/case_input.h"
#include "engine/case_checks.h"
#include "text/bad_data_stop.h"
#include "text/channel.h"
#include "text/list_read.h"
#include "text/orderly_stop.h"

namespace talmero {
namespace {

// The end branch of every case read is the orderly stop, without a message;
// there is no error branch, so a malformed value is the read's failure.
void ApplyReadBranches(TextState& text, ReadStatus status) {
  if (status == ReadStatus::kEnd) {
    throw OrderlyStop();
  }
  if (status == ReadStatus::kMalformed) {
    throw ReadFailure(text, ChannelNumber::kData, status);
  }
}

[[noreturn]] void RefuseValue(const ValueLimit& limit, const std::string& value) {
  throw BadDataStop(kDataFileErrorLine, RefusalReason(limit, value));
}

// The values of the record as read, in its order; the thickness counts only
// with a shield.
struct CaseRecord {
  std::int32_t geometryCode = 0;
  double airDensity = 0;
  std::int32_t distances = 0;
  std::int32_t shieldCode = 0;
  double shieldThickness = 0;
  std::int32_t gaussOrder = 0;
  std::int32_t groupCount = 0;
};

void CheckCaseRecord(const CaseRecord& record) {
  if (!GeometryTypeAllowed(record.geometryCode)) {
    RefuseValue(kGeometryTypeLimit, ShownValue(record.geometryCode));
  }
  if (!AirDensityAllowed(record.airDensity)) {
    RefuseValue(kAirDensityLimit, ShownValue(record.airDensity));
  }
  if (!DistanceCountAllowed(record.distances)) {
    RefuseValue(kDistanceCountLimit, ShownValue(record.distances));
  }
  if (!ShieldCodeAllowed(record.shieldCode)) {
    RefuseValue(kShieldCodeLimit, ShownValue(record.shieldCode));
  }
  if (!ShieldThicknessAllowed(record.shieldThickness)) {
    RefuseValue(kShieldThicknessLimit, ShownValue(record.shieldThickness));
  }
  if (!GaussOrderAllowed(record.gaussOrder)) {
    RefuseValue(kGaussOrderLimit, ShownValue(record.gaussOrder));
  }
  if (!GroupCountAllowed(record.groupCount)) {
    RefuseValue(kGroupCountLimit, ShownValue(record.groupCount));
  }
}

// The codes are read as integers; a null value keeps the previous case's code.
void ReadCaseRecord(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  Spectrum& spectrum = caseData.spectrum;
  CaseRecord record{CodeOf(caseData.geometry), caseData.airDensity,
                    distancesOnNull,           CodeOf(caseData.shieldMaterial),
                    caseData.shieldThickness,  caseData.gaussOrder,
                    spectrum.groupCount};
  ApplyReadBranches(text,
                    ReadListFromFile(text, ChannelNumber::kData,
                                     {&record.geometryCode, &record.airDensity, &record.distances,
                                      &record.shieldCode, &record.shieldThickness,
                                      &record.gaussOrder, &record.groupCount}));
  if (record.shieldCode == CodeOf(ShieldMaterial::kNone)) {
    record.shieldThickness = 0.0;
  }
  CheckCaseRecord(record);
  caseData.geometry = GeometryKindOfCode(record.geometryCode);
  caseData.airDensity = record.airDensity;
  caseData.intermediateDistances = record.distances;
  caseData.shieldMaterial = ShieldMaterialOfCode(record.shieldCode);
  caseData.shieldThickness = record.shieldThickness;
  caseData.gaussOrder = record.gaussOrder;
  spectrum.groupCount = record.groupCount;
}

// Each group starts its own record: whatever follows its two values on the
// line is ignored.
void ReadSpectrumRecords(TextState& text, Spectrum& spectrum) {
  for (std::int32_t k = 0; k < spectrum.groupCount; ++k) {
    ApplyReadBranches(text, ReadListFromFile(text, ChannelNumber::kData,
                                             {&spectrum.emid[k], &spectrum.frequency[k]}));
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
  const std::optional<std::int32_t> group =
      ShieldedGroupAboveTenMeV(caseData.spectrum, caseData.shieldMaterial);
  if (group) {
    throw BadDataStop(std::string(kShieldedEnergyStop),
                      "Emid " + ShownValue(caseData.spectrum.emid[*group - 1]) + " of group " +
                          std::to_string(*group) +
                          " is refused with a shield; it must be at most 10 MeV");
  }
}

}  // namespace

void ReadCaseFromFile(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  std::string separator;  // the line must be there; its character is not used
  ApplyReadBranches(text, ReadLineFromFile(text, ChannelNumber::kData, 1, separator));
  ApplyReadBranches(text, ReadLineFromFile(text, ChannelNumber::kData, 80, caseData.title));
  ReadCaseRecord(text, caseData, distancesOnNull);
  ReadSpectrumRecords(text, caseData.spectrum);
  CheckShieldedEnergies(caseData);
}

}  // namespace talmero
