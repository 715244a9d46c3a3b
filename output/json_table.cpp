#include "output/json_table.h"

#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/version.h"
#include "output/case_names.h"
#include "output/dose_rate.h"

namespace talmero {
namespace {

using nlohmann::ordered_json;

ordered_json GeometryJson(const CaseGeometry& geometry) {
  ordered_json g;
  g["kind"] = GeometryName(geometry);
  for (const auto& [name, value] : GeometryFields(geometry)) {
    g[std::string(name)] = value;
  }
  return g;
}

// The activity and what the rates are made of: photons per hour where the
// photons per decay are given, else decays per hour (the frequencies are then
// per decay, and so are the doses); the unit of the rates.
void AddSourceStrength(ordered_json& inputs, const RunSettings& settings) {
  const DoseBasis basis = DoseBasisOf(settings);
  if (settings.activity) {
    inputs["activity_Bq"] = *settings.activity;
  }
  if (settings.photonsPerDecay) {
    inputs["photons_per_decay"] = *settings.photonsPerDecay;
  }
  inputs[basis == DoseBasis::kPerDecay ? "source_decays_per_hour" : "source_photons_per_hour"] =
      *settings.photonsPerHour;
  inputs["dose_per"] = DoseBasisText(basis);
  inputs["dose_rate_unit"] = DoseRateUnitName(RateUnitOf(settings));
}

ordered_json InputsJson(const CaseData& input, const RunSettings& settings) {
  ordered_json inputs;
  inputs["air_density_g_cm3"] = input.airDensity;
  inputs["intermediate_distances"] = input.intermediateDistances;
  inputs["gauss_order"] = input.gaussOrder;
  if (settings.quantity != DoseQuantity::kAirDose) {
    inputs["quantity"] = QuantityName(settings.quantity);
  }
  if (settings.photonsPerHour) {
    AddSourceStrength(inputs, settings);
  }
  if (settings.response == ResponseModelKind::kTable) {
    inputs["response"] = ResponseModelWord(settings.response);
    inputs["response_tolerance"] = settings.tableTolerance;
  }
  inputs["shield"] = {{"material", ShieldName(input.shieldMaterial)},
                      {"thickness_g_cm2", input.shieldThickness}};
  ordered_json groups = ordered_json::array();
  for (std::int32_t k = 0; k < input.spectrum.groupCount; ++k) {
    groups.push_back(
        {{"emid_MeV", input.spectrum.emid[k]}, {"frequency", input.spectrum.frequency[k]}});
  }
  inputs["groups"] = std::move(groups);
  return inputs;
}

// Air dose: the classic fields; another quantity: one field named after it
// (Sv per source photon). With an activity the dose rate per hour too.
ordered_json RowJson(std::size_t rowNumber, const DoseRow& row, const RunSettings& settings) {
  ordered_json r;
  r["row"] = rowNumber;
  if (row.x) {
    r["x_m"] = *row.x;
  }
  r["distance_m"] = row.distance;
  r["mass_distance_g_cm2"] = row.massDistance;
  const DoseBasis basis = DoseBasisOf(settings);
  if (settings.quantity == DoseQuantity::kAirDose) {
    r[AirDoseColumn(basis)] = row.dosePerPhoton;
    r[ExposureColumn(basis)] = row.exposureR;
    if (row.exposureRm2PerSr) {
      r["dose_R_m2_per_sr"] = *row.exposureRm2PerSr;
    }
  } else {
    r[QuantityColumn(settings.quantity, basis)] = row.dosePerPhoton;
  }
  if (settings.photonsPerHour) {
    r[DoseRateColumn(settings)] = DoseRateOf(row, settings);
  }
  if (settings.response == ResponseModelKind::kTable) {
    r["gauss_order_used"] = row.gaussOrderUsed;
    r["direction_panels"] = row.directionPanels;
  }
  ordered_json warnings = ordered_json::array();
  for (const RowWarning warning : row.warnings) {
    warnings.push_back(RowWarningName(warning));
  }
  r["warnings"] = std::move(warnings);
  return r;
}

// The Monte Carlo fields of a row, where the run has them.
ordered_json MonteCarloJson(const DoseRow& row, const MonteCarloDose& mc,
                            const RunSettings& input) {
  ordered_json m;
  m[input.quantity == DoseQuantity::kAirDose ? std::string("mc_dose_rad_per_photon")
                                             : "mc_" + std::string(QuantityName(input.quantity))] =
      mc.dosePerPhoton;
  m["mc_rel_error"] = mc.relError;
  m["mc_vov"] = mc.vov;
  m["mc_converged"] = mc.converged;
  ordered_json parts;
  for (std::size_t o = 0; o < kMonteCarloOrigins; ++o) {
    parts[kMonteCarloOriginNames[o]] = mc.byOrigin[o];
  }
  m["mc_by_origin"] = std::move(parts);
  m["mc_uncollided"] = mc.uncollided;
  if (mc.dosePerPhoton > 0) {
    m["line_beam_over_mc"] = row.dosePerPhoton / mc.dosePerPhoton;
  }
  return m;
}

ordered_json CaseJson(const CaseResult& result) {
  ordered_json c;
  c["case"] = result.caseNumber;
  c["title"] = TrimmedTitle(result.input.title);
  c["geometry"] = GeometryJson(result.geometry);
  c["inputs"] = InputsJson(result.input, result.settings);
  if (result.settings.response == ResponseModelKind::kTable) {
    c["response_model"] = result.responseModel;
  }
  if (result.collimationSolidAngle) {
    c["collimation_sr"] = *result.collimationSolidAngle;
  }
  ordered_json rows = ordered_json::array();
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    ordered_json row = RowJson(i + 1, result.rows[i], result.settings);
    if (result.monteCarlo && i < result.monteCarlo->rows.size()) {
      row["monte_carlo"] =
          MonteCarloJson(result.rows[i], result.monteCarlo->rows[i], result.settings);
    }
    rows.push_back(std::move(row));
  }
  c["rows"] = std::move(rows);
  if (result.monteCarlo) {
    c["monte_carlo"] = {{"histories", result.monteCarlo->histories},
                        {"seconds", result.monteCarlo->seconds},
                        {"seed", result.monteCarlo->seed},
                        {"configuration", result.monteCarlo->configuration}};
  }
  return c;
}

// Titles are read as bytes; a byte that is not UTF-8 is replaced rather
// than making the document unwritable.
std::string Dumped(const ordered_json& value) {
  return value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

// The case as it stands in the document's case list: indented by two levels
// (the strings hold no raw line end, so every line break is the layout's).
std::string JsonCaseText(const CaseResult& result) {
  const std::string alone = Dumped(CaseJson(result));
  std::string text = "    ";
  text.reserve(alone.size() + alone.size() / 8);
  for (const char c : alone) {
    text += c;
    if (c == '\n') {
      text += "    ";
    }
  }
  return text;
}

std::string JsonTable(std::span<const CaseResult> cases) {
  ordered_json document;
  document["program"] = kProgramTitle;
  ordered_json list = ordered_json::array();
  for (const CaseResult& result : cases) {
    list.push_back(CaseJson(result));
  }
  document["cases"] = std::move(list);
  return Dumped(document) + "\n";
}

}  // namespace talmero
