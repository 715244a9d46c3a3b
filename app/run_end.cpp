// The end of a run: the orderly stop and the failures caught at the top of
// the program, written out, and the exit status chosen.
#include "app/run_end.h"

#include <exception>
#include <new>

#include "text/bad_data_stop.h"
#include "text/internal_fault.h"
#include "text/interrupt.h"
#include "text/io_failure.h"
#include "text/orderly_stop.h"
#include "text/run_end.h"

namespace talmero {

namespace {

// The orderly end and the end on bad data first write out the report: one
// that could not be written in full turns the end into the failure exit.
int EndOrderly(TextState& text, const OrderlyStop& stop) {
  try {
    FinishReport(text);
  } catch (const IoFailure& failure) {
    WriteIoFailure(text, failure);
    return 1;
  }
  WriteOrderlyStop(text, stop);
  return 0;
}

// The report is written out as far as it goes; the status is the signal's
// conventional one, and main raises the signal again.
int EndOnInterrupt(TextState& text, const Interrupted& interrupt) {
  try {
    FinishReport(text);
  } catch (const IoFailure& failure) {
    WriteIoFailure(text, failure);
  }
  WriteInterrupted(text, interrupt);
  return kInterruptedExitBase + interrupt.signal();
}

int EndOnBadData(TextState& text, const BadDataStop& stop) {
  try {
    FinishReport(text);
  } catch (const IoFailure& failure) {
    WriteIoFailure(text, failure);
    return 1;
  }
  WriteBadDataStop(text, stop);
  return 1;
}

}  // namespace

int RunToEnd(TextState& text, const std::function<void()>& session) {
  try {
    session();
  } catch (const OrderlyStop& stop) {
    return EndOrderly(text, stop);
  } catch (const BadDataStop& stop) {
    return EndOnBadData(text, stop);
  } catch (const Interrupted& interrupt) {
    return EndOnInterrupt(text, interrupt);
  } catch (const IoFailure& failure) {
    WriteIoFailure(text, failure);
    return 1;
  } catch (const InternalFault& fault) {
    WriteInternalFault(text, fault);
    return 1;
  } catch (const std::bad_alloc&) {
    // Nothing escapes to the user as an abort, not even the end of memory.
    WriteInternalFault(text, InternalFault("the program ran out of memory"));
    return 1;
  } catch (const std::exception& error) {
    WriteInternalFault(text, InternalFault(error.what()));
    return 1;
  }
  return EndOrderly(text, OrderlyStop());
}

}  // namespace talmero
