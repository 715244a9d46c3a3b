// Reading one case into the case record, before its geometry: the keyboard
// dialogue of questions and answers, and the same data taken from the problem
// data file.
//
// subtle: a null value for the number of intermediate distances keeps the
// previous case's number of table rows (one more than its distances), as
// the record once held the row count there; distancesOnNull is that value (0
// before the first case).
#pragma once

#include <cstdint>

#include "core/case_data.h"
#include "text/text_state.h"

namespace talmero {

// Asks the case questions on the console. A refused answer, one that is no
// value of the asked kind, and a shield chosen over a group above 10 MeV are
// named and the same question asked again; the end of the keyboard input
// throws IoFailure.
void ReadCaseFromKeyboard(TextState& text, CaseData& caseData, std::int32_t distancesOnNull);

// Reads the next case from the problem data file (its channel is open). The
// end of the file at any of its records throws the orderly stop, silently; a
// refused value throws BadDataStop with the data-file error message (or the
// shielded-energy message); a malformed value throws IoFailure.
void ReadCaseFromFile(TextState& text, CaseData& caseData, std::int32_t distancesOnNull);

}  // namespace talmero
