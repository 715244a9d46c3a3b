#include "output/csv_table.h"

#include <charconv>
#include <optional>

#include "output/case_names.h"

namespace talmero {
namespace {

constexpr const char* kLeadingColumns =
    "case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,";
constexpr const char* kAirDoseColumns = "dose_rad_per_photon,dose_R_per_photon,dose_R_m2_per_sr,";

// The run's quantity and activity, which every case of a run shares.
struct TableUnits {
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::optional<double> photonsPerHour;
};

TableUnits UnitsOf(std::span<const CaseResult> cases) {
  return cases.empty()
             ? TableUnits{}
             : TableUnits{cases.front().settings.quantity, cases.front().settings.photonsPerHour};
}

// Air dose: the classic columns; another quantity: one column named after it
// (Sv per source photon). With an activity, the dose rate per hour after them:
// dose_rate_Gy_per_h, or QUANTITY_Sv_per_h.
std::string Header(const TableUnits& units) {
  std::string header = kLeadingColumns;
  header += units.quantity == DoseQuantity::kAirDose
                ? std::string(kAirDoseColumns)
                : std::string(QuantityName(units.quantity)) + ",";
  if (units.photonsPerHour) {
    header += units.quantity == DoseQuantity::kAirDose
                  ? std::string("dose_rate_Gy_per_h,")
                  : std::string(QuantityName(units.quantity)) + "_Sv_per_h,";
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
                    const TableUnits& units) {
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
    line += ',' + FullPrecision(
                      DoseRatePerHour(row.dosePerPhoton, units.quantity, *units.photonsPerHour));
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

std::string CsvTable(std::span<const CaseResult> cases) {
  const TableUnits units = UnitsOf(cases);
  std::string table = Header(units);
  for (const CaseResult& result : cases) {
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
      table += CsvLine(result, i + 1, result.rows[i], units);
    }
  }
  return table;
}

}  // namespace talmero
