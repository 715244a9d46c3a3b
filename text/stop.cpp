// The orderly stop and the failure exit: the only two ways the run ends. Both
// write out everything pending (console, report file) before the process ends,
// so the report file keeps every record written before the end.
#include "text/stop.h"

#include <cstdlib>
#include <ostream>

#include "text/channel.h"
#include "text/console.h"
#include "text/text_state.h"

namespace talmero {

void StopProgram() {
  EndConsoleLine();
  // The report is written out before the stop line: a report lost on a full
  // disk is a failure, not an orderly end.
  CloseReportChannel();
  TextLayerState &state = TextState();
  *state.screen << "Stop - Program terminated.\r\n";
  state.screen->flush();
  CloseAllChannels();
  std::exit(0);
}

void StopOnBadData(std::string_view diagnosticLine) {
  EndConsoleLine();
  CloseReportChannel();
  TextLayerState &state = TextState();
  *state.screen << "Stop - Program terminated.\r\n";
  state.screen->flush();
  *state.errors << diagnosticLine << '\n';
  state.errors->flush();
  CloseAllChannels();
  std::exit(1);
}

void FailureExit(std::string_view failure, std::string_view operation, std::string_view fileName,
                 std::string_view description) {
  TextLayerState &state = TextState();
  state.screen->flush();
  std::ostream &errors = *state.errors;
  errors << '\n'
         << failure << " during " << operation << " of file " << fileName << '\n'
         << "- " << description << '\n';
  errors.flush();
  CloseAllChannels();
  std::exit(1);
}

void InternalFault(std::string_view what) {
  TextLayerState &state = TextState();
  state.screen->flush();
  std::ostream &errors = *state.errors;
  errors << '\n' << "Internal fault of the program" << '\n' << "- " << what << '\n';
  errors.flush();
  CloseAllChannels();
  std::exit(1);
}

} // namespace talmero
