// The one place where a run ends: the session runs inside RunToEnd, which
// turns how it ended into what the console and the error stream show and
// into the program's exit status. Nothing below it ends the process.
#pragma once

#include <functional>

#include "text/text_state.h"

namespace talmero {

// The status of a run ended by a signal: 128 + the signal's number, as a
// shell reports it (main raises the signal again after the cleanup).
inline constexpr int kInterruptedExitBase = 128;

// Runs the session, which reads and writes through text, and returns the
// exit status: 0 when it returns or throws the orderly stop (after the stop
// line); 1 on BadDataStop (after the stop line and its diagnostic), on
// IoFailure (after its diagnostic), on InternalFault and on any other
// exception; 1 as well when the report cannot be written out in full;
// kInterruptedExitBase + the signal on Interrupted (after the report is
// written out and the interruption named on the error stream).
[[nodiscard]] int RunToEnd(TextState& text, const std::function<void()>& session);

}  // namespace talmero
