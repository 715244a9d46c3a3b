// The end of a run: the orderly stop and the failures caught at the top of
// the program, written out, and the exit status chosen.
#include "app/run_end.h"

#include "text/internal_fault.h"
#include "text/io_failure.h"
#include "text/orderly_stop.h"
#include "text/run_end.h"

namespace talmero {

int RunToEnd(TextState& text, const std::function<void()>& session) {
  try {
    session();
  } catch (const OrderlyStop& stop) {
    WriteOrderlyStop(text, stop);
    return 0;
  } catch (const IoFailure& failure) {
    WriteIoFailure(text, failure);
    return 1;
  } catch (const InternalFault& fault) {
    WriteInternalFault(text, fault);
    return 1;
  }
  WriteOrderlyStop(text, OrderlyStop());
  return 0;
}

}  // namespace talmero
