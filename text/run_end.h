// What the console and the error stream show at the end of a run, written by
// the program's top level once it knows how the run ended: the orderly stop
// ("Stop - Program terminated."), the stop on bad data, or the diagnostic of a
// file failure or of an internal fault. Each writes out everything pending (console, report
// file), so the report file keeps every record written before the end.
#pragma once

#include "text/bad_data_stop.h"
#include "text/internal_fault.h"
#include "text/interrupt.h"
#include "text/io_failure.h"
#include "text/orderly_stop.h"
#include "text/text_state.h"

namespace talmero {

// The stop's console line, if it has one, then the stop line.
void WriteOrderlyStop(TextState& text, const OrderlyStop& stop);

// The stop's console line, then the stop line, and its diagnostic line on
// the error stream.
void WriteBadDataStop(TextState& text, const BadDataStop& stop);

// Writes out and closes the report file before the run's end is shown: a
// report that could not be written in full throws IoFailure, so that the run
// ends as a failure and not as an orderly stop.
void FinishReport(TextState& text);

// A line end, then "<failure> during <operation> of file <fileName>" and
// "- <description>" on the error stream.
void WriteIoFailure(TextState& text, const IoFailure& failure);

// "Internal fault of the program" and "- <reason>" on the error stream.
void WriteInternalFault(TextState& text, const InternalFault& fault);

// The console line ended, then "Run interrupted by <signal>" and "- the
// report and the tables hold every case completed before it" on the error
// stream.
void WriteInterrupted(TextState& text, const Interrupted& interrupt);

}  // namespace talmero
