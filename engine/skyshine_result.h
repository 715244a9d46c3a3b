// What the engine gives back for one case: the dose-table rows (per receptor
// the distances, the dose per source photon in the unit of the run's quantity,
// and the warnings as values), the silo's collimation solid angle, and what
// was used to compute them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/case_result.h"
#include "core/dose_quantity.h"

namespace talmero {

// The response model and quadrature a case was computed with.
struct CaseUsage {
  std::string responseModel;       // LineBeamResponse::ModelName(): "three-parameter"
  std::string responseReportLine;  // LineBeamResponse::ReportLine()
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::int32_t polarOrder = 0;    // Gauss-Legendre points per polar range
  std::int32_t azimuthOrder = 0;  // Gauss-Legendre points per azimuth sector
};

struct SkyshineResult {
  std::vector<DoseRow> rows;                    // row J at index J - 1
  std::optional<double> collimationSolidAngle;  // sr: the silo's open top
  CaseUsage used;
};

}  // namespace talmero
