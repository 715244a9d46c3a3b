// The calculation engine: one case in, its dose table out. No console, report
// or file; no state beyond its arguments, so that cases may run on several
// threads at once and give, each, the bits of a sequential run.
#pragma once

#include "core/run_settings.h"
#include "engine/case_checks.h"
#include "engine/skyshine_case.h"
#include "engine/skyshine_result.h"

namespace talmero {

// The dose table of the case for the run's quantity: every row's distances,
// its dose per source photon (rad for the air dose, with the exposure beside
// it, and the silo's R m^2/sr; Sv for the other quantities) and its warnings,
// by the integral line-beam method over the directions the structure lets
// out. Throws CaseRefused (ValidateCase) on a case it cannot compute.
[[nodiscard]] SkyshineResult ComputeCase(const SkyshineCase& skyshineCase,
                                         const RunSettings& settings);

}  // namespace talmero
