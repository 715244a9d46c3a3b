// Entry point of the TALMERO skyshine dose calculator.
#include "app/run_end.h"
#include "app/run_program.h"
#include "text/interrupt.h"

// A run ended by a signal ends by the same signal once its files are written
// out, so that a shell (or a batch script) sees how it ended.
int main(int argc, char** argv) {
  talmero::InstallInterruptHandlers();
  const int status = talmero::RunProgram(argc, argv);
  if (const int signal = talmero::ArrivedInterrupt();
      signal != 0 && status == talmero::kInterruptedExitBase + signal) {
    talmero::RaiseAgain(signal);
  }
  return status;
}
