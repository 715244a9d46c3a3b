// Reading one case's geometry, after its case data: the keyboard questions
// of the containment with their checks and re-entry, or the geometry record
// that follows the case in the problem data file.
#pragma once

#include "core/case_result.h"
#include "core/entry_mode.h"
#include "core/geometry_kind.h"
#include "text/text_state.h"

namespace talmero {

// The geometry of the kind as checked. At the keyboard each question is an
// empty line, the prompt and one list-directed value on the prompt's line; an
// answer that is no number, or a length outside kGeometryLengthAllowed, is
// named and the same question asked again. While the values break the
// geometry's requirements, the error block and the re-entry line are shown and
// every question is asked again (the refused values stay as the starting
// values); so too, after its one-line message, for a silo without solid angle.
// From the problem data file the values are one list-directed read, in the
// order of the questions; at the end of the file, on a value that cannot be
// read, or when the values are refused (after the error block, if they break
// its requirements) it throws BadDataStop with "**** Error in data file:
// Program stopped".
[[nodiscard]] CaseGeometry ObtainCaseGeometry(TextState& text, GeometryKind kind,
                                              EntryMode entryMode);

}  // namespace talmero
