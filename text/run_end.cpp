// The three ends of a run as the console and the error stream show them.
#include "text/run_end.h"

#include <ostream>

#include "text/channel.h"
#include "text/console.h"

namespace talmero {

void WriteOrderlyStop(TextState& text, const OrderlyStop& stop) {
  if (!stop.consoleLine().empty()) {
    WriteConsoleList(text, stop.consoleLine());
  }
  EndConsoleLine(text);
  // Only the stop line depends on the console copy; the signal's own line above is written either
  // way.
  if (text.consoleReportCopy == ConsoleReportCopy::kShown) {
    *text.screen << "Stop - Program terminated.\r\n";
  }
  text.screen->flush();
  CloseAllChannels(text);
}

void WriteBadDataStop(TextState& text, const BadDataStop& stop) {
  // Flushes the screen and closes the channels before the diagnostic below is written.
  WriteOrderlyStop(text, OrderlyStop(stop.consoleLine()));
  *text.errors << stop.diagnostic() << '\n';
  text.errors->flush();
}

// Belongs before WriteOrderlyStop, which closes the channels only after its stop line; a failed
// report would otherwise surface too late.
void FinishReport(TextState& text) {
  CloseReportChannel(text);
}

void WriteIoFailure(TextState& text, const IoFailure& failure) {
  // Pending console text goes out first, so it precedes the diagnostic on a shared terminal.
  text.screen->flush();
  std::ostream& errors = *text.errors;
  errors << '\n'
         << failure.failure() << " during " << failure.operation() << " of file "
         << failure.fileName() << '\n'
         << "- " << failure.description() << '\n';
  // Flushed before the channels close, so the diagnostic is out whatever closing them meets.
  errors.flush();
  CloseAllChannels(text);
}

void WriteInterrupted(TextState& text, const Interrupted& interrupt) {
  EndConsoleLine(text);
  text.screen->flush();
  std::ostream& errors = *text.errors;
  errors << '\n'
         << "Run interrupted by " << SignalName(interrupt.signal()) << '\n'
         << "- the report and the tables hold every case completed before it" << '\n';
  errors.flush();
  CloseAllChannels(text);
}

// Same order as WriteIoFailure: screen, diagnostic, channels.
void WriteInternalFault(TextState& text, const InternalFault& fault) {
  text.screen->flush();
  std::ostream& errors = *text.errors;
  errors << '\n' << "Internal fault of the program" << '\n' << "- " << fault.what() << '\n';
  errors.flush();
  CloseAllChannels(text);
}

}  // namespace talmero
