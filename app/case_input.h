// Reading one case into the case record, before its geometry: the keyboard
// dialogue of questions and answers, and the same data taken from the problem
// data file. Both leave rowCount as read (the case loop adds the final row) and
// leave shieldLabel and slabOpticalThickness alone.
#pragma once

#include "core/case_data.h"

namespace talmero {

// Asks the case questions on the console. A refused answer, one that is no
// value of the asked kind, and a shield chosen over a group above 10 MeV are
// named and the same question asked again; the end of the keyboard input ends
// the run through the failure exit.
void ReadCaseFromKeyboard(CaseData& caseData);

// Reads the next case from the problem data file (its channel is open). The
// end of the file at any of its records ends the run with the orderly stop,
// silently; a refused value throws DataFileRefusal; a malformed value ends
// the run through the failure exit.
void ReadCaseFromFile(CaseData& caseData);

}  // namespace talmero
