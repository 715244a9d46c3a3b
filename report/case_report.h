// The classic report of one computed case, to the report file and its console
// copy: the header echoing the input (with the response model's line), the
// quantity line, the spectrum block, and the dose table with each row's
// warnings before it. Every layout is in edit-descriptor notation.
#pragma once

#include "core/run_settings.h"
#include "engine/skyshine_case.h"
#include "engine/skyshine_result.h"
#include "text/text_state.h"

namespace talmero {

void WriteCaseReport(TextState& text, const SkyshineCase& skyshineCase,
                     const SkyshineResult& result, const RunSettings& settings);

}  // namespace talmero
