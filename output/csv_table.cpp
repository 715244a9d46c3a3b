#include "output/csv_table.h"

#include <charconv>
#include <optional>

#include "output/case_names.h"

namespace talmero {
namespace {

constexpr const char* kHeader =
    "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,dose_rad_per_photon,"
    "dose_R_per_photon,dose_R_m2_per_sr,warnings\n";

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

std::string CsvLine(const CaseResult& result, std::size_t rowNumber, const DoseRow& row) {
  std::string line = std::to_string(result.caseNumber);
  line += ',' + QuotedField(TrimmedTitle(result.input.title));
  line += ',' + std::string(GeometryName(result.geometry));
  line += ',' + std::to_string(rowNumber);
  line += ',' + OptionalField(row.x);
  line += ',' + FullPrecision(row.distance);
  line += ',' + FullPrecision(row.massDistance);
  line += ',' + FullPrecision(row.doseRad);
  line += ',' + FullPrecision(row.exposureR);
  line += ',' + OptionalField(row.exposureRm2PerSr);
  line += ',' + WarningsField(row.warnings);
  return line + '\n';
}

}  // namespace

std::string FullPrecision(double value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc() ? std::string(digits, end) : std::string();
}

std::string CsvTable(std::span<const CaseResult> cases) {
  std::string table = kHeader;
  for (const CaseResult& result : cases) {
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
      table += CsvLine(result, i + 1, result.rows[i]);
    }
  }
  return table;
}

}  // namespace talmero
