#include "output/csv_table.h"

#include <charconv>
#include <optional>

#include "output/case_names.h"
#include "output/dose_rate.h"

namespace talmero {
namespace {

constexpr const char* kLeadingColumns =
    "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,";
constexpr const char* kAirDoseColumns = "dose_rad_per_photon,dose_R_per_photon,dose_R_m2_per_sr,";

// Air dose: the classic columns; another quantity: one column named after it
// (Sv per source photon). With an activity the doses may be per decay
// (output/dose_rate.h names them), and the dose rate in the run's unit
// follows them: dose_rate_Gy_per_h, or QUANTITY_Sv_per_h (and so on). With
// the tabulated response the model's name and the Gauss order each row's
// direction integral used.
std::string Header(const RunSettings& units) {
  std::string header = kLeadingColumns;
  const DoseBasis basis = DoseBasisOf(units);
  if (units.quantity == DoseQuantity::kAirDose) {
    header += basis == DoseBasis::kPerSourcePhoton
                  ? std::string(kAirDoseColumns)
                  : AirDoseColumn(basis) + "," + ExposureColumn(basis) + ",dose_R_m2_per_sr,";
  } else {
    header += QuantityColumn(units.quantity, basis) + ",";
  }
  if (units.photonsPerHour) {
    header += DoseRateColumn(units) + ",";
  }
  if (units.response == ResponseModelKind::kTable) {
    header += "response_model,gauss_order_used,";
  }
  return header + "warnings\n";
}

std::string QuotedField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

std::string OptionalField(const std::optional<double>& value) {
  return value ? FullPrecision(*value) : std::string();
}

std::string WarningsField(const std::vector<RowWarning>& warnings) {
  std::string names;
  for (const RowWarning warning : warnings) {
    if (!names.empty()) {
      names += ';';
    }
    names += RowWarningName(warning);
  }
  return names;
}

std::string CsvLine(const CaseResult& result, std::size_t rowNumber, const DoseRow& row,
                    const RunSettings& units) {
  std::string line = std::to_string(result.caseNumber);
  line += ',' + QuotedField(TrimmedTitle(result.input.title));
  line += ',' + std::string(GeometryName(result.geometry));
  line += ',' + std::to_string(rowNumber);
  line += ',' + OptionalField(row.x);
  line += ',' + FullPrecision(row.distance);
  line += ',' + FullPrecision(row.massDistance);
  line += ',' + FullPrecision(row.dosePerPhoton);
  if (units.quantity == DoseQuantity::kAirDose) {
    line += ',' + FullPrecision(row.exposureR);
    line += ',' + OptionalField(row.exposureRm2PerSr);
  }
  if (units.photonsPerHour) {
    line += ',' + FullPrecision(DoseRateOf(row, units));
  }
  if (units.response == ResponseModelKind::kTable) {
    line += ',' + result.responseModel;
    line += ',' + std::to_string(row.gaussOrderUsed);
  }
  line += ',' + WarningsField(row.warnings);
  return line + '\n';
}

}  // namespace

std::string FullPrecision(double value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc() ? std::string(digits, end) : std::string();
}

std::string CsvHeader(const RunSettings& settings) {
  return Header(settings);
}

std::string CsvCaseLines(const CaseResult& result) {
  const RunSettings& units = result.settings;
  std::string lines;
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    lines += CsvLine(result, i + 1, result.rows[i], units);
  }
  return lines;
}

std::string CsvTable(std::span<const CaseResult> cases) {
  std::string table = cases.empty() ? Header(RunSettings{}) : CsvHeader(cases.front().settings);
  for (const CaseResult& result : cases) {
    table += CsvCaseLines(result);
  }
  return table;
}

}  // namespace talmero
