// The three ends of a run as the console and the error stream show them.
#include "text/run_end.h"

#include <ostream>

#include "text/channel.h"
#include "text/console.h"
#include "text/text_state.h"

namespace talmero {

void WriteOrderlyStop(const OrderlyStop& stop) {
  if (!stop.consoleLine().empty()) {
    WriteConsoleList(stop.consoleLine());
  }
  EndConsoleLine();
  TextLayerState& state = TextState();
  *state.screen << "Stop - Program terminated.\r\n";
  state.screen->flush();
  CloseAllChannels();
}

void WriteIoFailure(const IoFailure& failure) {
  TextLayerState& state = TextState();
  state.screen->flush();
  std::ostream& errors = *state.errors;
  errors << '\n'
         << failure.failure() << " during " << failure.operation() << " of file "
         << failure.fileName() << '\n'
         << "- " << failure.description() << '\n';
  errors.flush();
  CloseAllChannels();
}

void WriteInternalFault(const InternalFault& fault) {
  TextLayerState& state = TextState();
  state.screen->flush();
  std::ostream& errors = *state.errors;
  errors << '\n' << "Internal fault of the program" << '\n' << "- " << fault.what() << '\n';
  errors.flush();
  CloseAllChannels();
}

}  // namespace talmero
