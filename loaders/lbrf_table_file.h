// The reader of the line-beam response coefficient files LOWGAM.DAT and
// HIGHGAM.DAT: their list-directed blocks into the coefficient tables, every
// energy and angle checked against the built-in grids.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dose_quantity.h"
#include "physics/lbrf_tables.h"
#include "physics/line_beam_response.h"

namespace talmero {

// Reads LOWGAM.DAT and HIGHGAM.DAT from the folder (the working folder when
// empty, and the files are then named without a folder in the diagnostics).
// Returns every triple loaded, or throws IoFailure naming the faulty file (and
// the line, for an angle off the grid or a coefficient out of range). A label
// line whose numbers name no energy of its block (in MeV or keV) is a
// warning line added to warnings, when given: the label is free text.
[[nodiscard]] LbrfTables LoadLbrfTables(const std::filesystem::path& folder,
                                        std::vector<std::string>* warnings = nullptr);

// The three-parameter response model of the quantity from the coefficient
// files in the folder (as LoadLbrfTables reads them, its label warnings
// added to warnings when given).
[[nodiscard]] std::shared_ptr<const LineBeamResponse>
LoadThreeParameterResponse(const std::filesystem::path& folder, DoseQuantity quantity,
                           std::vector<std::string>* warnings = nullptr);

}  // namespace talmero
