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

// The run's settings, which every case of a run shares.
struct TableUnits {
  RunSettings settings;     // quantity, activity, rate unit, response model
  bool monteCarlo = false;  // the run has the Monte Carlo reference
};

// The Monte Carlo columns after the warnings: the dose (named like the line-
// beam column), its relative error, the variance of the variance, the
// convergence flag, the parts by origin, the uncollided dose and the ratio of
// the line-beam dose to it.
std::string MonteCarloHeader(const TableUnits& units) {
  std::string header = units.settings.quantity == DoseQuantity::kAirDose
                           ? std::string(",mc_dose_rad_per_photon")
                           : ",mc_" + std::string(QuantityName(units.settings.quantity));
  header += ",mc_rel_error,mc_vov,mc_converged";
  for (const char* origin : kMonteCarloOriginNames) {
    header += std::string(",mc_") + origin;
  }
  return header + ",mc_uncollided,line_beam_over_mc";
}

std::string MonteCarloFields(const CaseResult& result, std::size_t rowNumber, const DoseRow& row) {
  if (!result.monteCarlo || rowNumber > result.monteCarlo->rows.size()) {
    return std::string(4 + kMonteCarloOrigins + 2, ',');
  }
  const MonteCarloDose& mc = result.monteCarlo->rows[rowNumber - 1];
  std::string fields = ',' + FullPrecision(mc.dosePerPhoton);
  fields += ',' + FullPrecision(mc.relError);
  fields += ',' + FullPrecision(mc.vov);
  fields += mc.converged ? ",1" : ",0";
  for (const double part : mc.byOrigin) {
    fields += ',' + FullPrecision(part);
  }
  fields += ',' + FullPrecision(mc.uncollided);
  fields += ',';
  if (mc.dosePerPhoton > 0) {
    fields += FullPrecision(row.dosePerPhoton / mc.dosePerPhoton);
  }
  return fields;
}

// Air dose: the classic columns; another quantity: one column named after it
// (Sv per source photon). With an activity the doses may be per decay
// (output/dose_rate.h names them), and the dose rate in the run's unit
// follows them: dose_rate_Gy_per_h, or QUANTITY_Sv_per_h (and so on). With
// the tabulated response the model's name and the Gauss order each row's
// direction integral used.
std::string Header(const TableUnits& units) {
  std::string header = kLeadingColumns;
  const DoseBasis basis = DoseBasisOf(units.settings);
  if (units.settings.quantity == DoseQuantity::kAirDose) {
    header += basis == DoseBasis::kPerSourcePhoton
                  ? std::string(kAirDoseColumns)
                  : AirDoseColumn(basis) + "," + ExposureColumn(basis) + ",dose_R_m2_per_sr,";
  } else {
    header += QuantityColumn(units.settings.quantity, basis) + ",";
  }
  if (units.settings.photonsPerHour) {
    header += DoseRateColumn(units.settings) + ",";
  }
  if (units.settings.response == ResponseModelKind::kTable) {
    header += "response_model,gauss_order_used,direction_panels,";
  }
  header += "warnings";
  if (units.monteCarlo) {
    header += MonteCarloHeader(units);
  }
  return header + "\n";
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
  if (units.settings.quantity == DoseQuantity::kAirDose) {
    line += ',' + FullPrecision(row.exposureR);
    line += ',' + OptionalField(row.exposureRm2PerSr);
  }
  if (units.settings.photonsPerHour) {
    // Each case at its own source rate (the cases of a case file differ), in
    // the run's quantity and rate unit.
    RunSettings own = units.settings;
    own.photonsPerHour = result.settings.photonsPerHour.value_or(*units.settings.photonsPerHour);
    line += ',' + FullPrecision(DoseRateOf(row, own));
  }
  if (units.settings.response == ResponseModelKind::kTable) {
    line += ',' + result.responseModel;
    line += ',' + std::to_string(row.gaussOrderUsed);
    line += ',' + std::to_string(row.directionPanels);
  }
  line += ',' + WarningsField(row.warnings);
  if (units.monteCarlo) {
    line += MonteCarloFields(result, rowNumber, row);
  }
  return line + '\n';
}

}  // namespace

std::string FullPrecision(double value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc() ? std::string(digits, end) : std::string();
}

std::string CsvHeader(const RunSettings& settings, bool monteCarlo) {
  return Header(TableUnits{settings, monteCarlo});
}

std::string CsvCaseLines(const CaseResult& result) {
  const TableUnits units{result.settings, result.monteCarlo.has_value()};
  std::string lines;
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    lines += CsvLine(result, i + 1, result.rows[i], units);
  }
  return lines;
}

std::string CsvTable(std::span<const CaseResult> cases) {
  std::string table = cases.empty()
                          ? Header(TableUnits{})
                          : CsvHeader(cases.front().settings, cases.front().monteCarlo.has_value());
  for (const CaseResult& result : cases) {
    table += CsvCaseLines(result);
  }
  return table;
}

}  // namespace talmero
