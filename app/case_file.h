// A case file: one or more cases written with keywords and units (TOML),
// read into the program's case records with every check of the classic
// input and more, before anything is computed. Each case becomes one or more
// cases of the classic problem data file, which the run reads as it reads
// any problem data file; so a case file and its classic file give the same
// doses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/line_groups.h"
#include "core/case_data.h"
#include "core/case_result.h"
#include "core/dose_quantity.h"
#include "core/photon_lines.h"
#include "core/run_settings.h"
#include "engine/skyshine_case.h"

namespace talmero {

// A refused case file: where and why, as one line "Error in case file
// <file>, line <n>, <key>: <reason>."
class CaseFileError : public std::runtime_error {
public:
  CaseFileError(const std::string& file, std::size_t line, const std::string& key,
                const std::string& reason)
      : std::runtime_error("Error in case file " + file +
                           (line > 0 ? ", line " + std::to_string(line) : std::string()) +
                           (key.empty() ? std::string() : ", " + key) + ": " + reason + ".") {}
};

// How the receptor distances reach the classic dose table, whose row J of N
// lies at (Xd / N) x J: distances that are exactly those make one table of N
// rows; any other set is one case of one row per distance (its Xd).
enum class ReceptorLayout { kOneTable, kOneCasePerDistance };

// The dose-rate units a case file may ask its tables in.
enum class RateUnitWord {
  kMicroSvPerHour,
  kMilliSvPerHour,
  kMilliSvPerYear,
  kMilliremPerHour,
  kGyPerHour,
  kRoentgenPerHour
};

struct CaseFileCase {
  CaseData data;                  // title, geometry kind, air, shield, Gauss order, spectrum
  CaseGeometry geometry;          // Xd is set per classic case from the receptors
  std::vector<double> receptors;  // the receptor distances (m): the geometry's Xd
  ReceptorLayout rows = ReceptorLayout::kOneTable;
  // A source of nuclides or lines: photons per second of its groups (the
  // group frequencies are then their shares of them, summing to 1).
  std::optional<double> photonRate;
  std::vector<NuclideActivity> nuclides;  // the nuclides of the source, if any
  SourceSpectrum built;                   // how the lines became groups
};

struct CaseFile {
  std::string fileName;
  std::string reportFileName;
  DoseQuantity quantity = DoseQuantity::kAirDose;
  ResponseModelKind response = ResponseModelKind::kClassic;  // the model key
  std::optional<RateUnitWord> rateUnit;
  std::vector<CaseFileCase> cases;
  // The nuclide library the cases' nuclides point into, if one was read.
  std::shared_ptr<const NuclideLibrary> library;
};

// The words of the output_units key.
[[nodiscard]] std::string_view RateUnitName(RateUnitWord unit);

// Reads and checks a case file. The nuclide library is asked for only when a
// case names a nuclide. Throws CaseFileError on the first fault.
[[nodiscard]] CaseFile ReadCaseFile(const std::string& fileName,
                                    const std::function<const NuclideLibrary&()>& library);

// The classic problem data file of the case file: its report file name, and
// per receptor set one case (or one case per receptor), numbers written so
// that they read back as the same doubles.
[[nodiscard]] std::string ClassicProblemData(const CaseFile& caseFile);

// The photons per hour of each classic case of ClassicProblemData, in order
// (nothing for a case of groups given as frequencies).
[[nodiscard]] std::vector<std::optional<double>>
ClassicCasePhotonsPerHour(const CaseFile& caseFile);

// The engine's case records of the case file, one per classic case of
// ClassicProblemData and in its order, each with the given response: what a
// client that computes without the report (a binding) runs.
[[nodiscard]] std::vector<SkyshineCase>
SkyshineCasesOf(const CaseFile& caseFile, const std::shared_ptr<const LineBeamResponse>& response);

// A case file holding the cases of a classic problem data file (groups with
// their frequencies, one receptor set per case). A file that cannot be read
// as one throws CaseFileError.
[[nodiscard]] std::string CaseFileOfClassic(const std::string& problemDataFile);

// True when the build reads case files (toml++ was found).
[[nodiscard]] bool CaseFilesBuiltIn();

}  // namespace talmero
