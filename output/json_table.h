// The computed cases of a run as one JSON document:
//
//   {"program": "TALMERO 2.3",
//    "cases": [{"case": 1, "title": "...",
//               "geometry": {"kind": "silo", "Hs": 2, "Hd": -4, "R": 8, "Xd": 40},
//               "inputs": {"air_density_g_cm3": 0.0012, "intermediate_distances": 9,
//                          "gauss_order": 8,
//                          "shield": {"material": "none", "thickness_g_cm2": 0},
//                          "groups": [{"emid_MeV": 1.25, "frequency": 1}]},
//               "collimation_sr": 4.759...,          (silo only)
//               "rows": [{"row": 1, "x_m": ...,       (wall, building)
//                         "distance_m": ..., "mass_distance_g_cm2": ...,
//                         "dose_rad_per_photon": ..., "dose_R_per_photon": ...,
//                         "dose_R_m2_per_sr": ...,     (silo)
//                         "warnings": ["detector_sees_source"]}]}]}
//
// With an activity the inputs add activity_Bq, photons_per_decay (where
// given), source_photons_per_hour (or source_decays_per_hour), dose_per and
// dose_rate_unit, and each row its rate under the column name of the CSV.
// Numbers keep full double precision; geometry values are named like their
// questions. A value the report does not have for the case's geometry is
// left out.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/case_result.h"

namespace talmero {

[[nodiscard]] std::string JsonTable(std::span<const CaseResult> cases);

// The document in pieces, for a file kept valid case by case without being
// rewritten: the head, the first case's text, then for each later case the
// separator and its text, and the tail after the last case written so far.
// JsonDocumentHead() + JsonCaseText(1) + (kJsonCaseSeparator +
// JsonCaseText(k))... + kJsonDocumentTail is JsonTable of those cases, byte
// for byte.
inline constexpr std::string_view kJsonDocumentHead =
    "{\n  \"program\": \"TALMERO 2.3\",\n  \"cases\": [\n";
inline constexpr std::string_view kJsonCaseSeparator = ",\n";
inline constexpr std::string_view kJsonDocumentTail = "\n  ]\n}\n";
[[nodiscard]] std::string JsonCaseText(const CaseResult& result);

}  // namespace talmero
