// The end of a run by SIGINT, SIGTERM or SIGHUP (Ctrl-C, kill, a closed
// terminal). The handler only notes the signal; the run sees it at its next
// read (a blocked keyboard read returns at once, the handler being installed
// without SA_RESTART) and travels up as Interrupted, so that the report and
// the tables are written out with every completed case before the program
// ends by the same signal, as a shell expects. A second signal while the
// first is being handled ends the program at once (each completed case is
// already written out).
#pragma once

#include <string>

namespace talmero {

class Interrupted {
public:
  explicit Interrupted(int signal) : signal_(signal) {}
  [[nodiscard]] int signal() const {
    return signal_;
  }

private:
  int signal_;
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP (once, at start-up).
void InstallInterruptHandlers();

// The signal that has arrived, or 0.
[[nodiscard]] int ArrivedInterrupt();

// Throws Interrupted when a signal has arrived (at every read).
void ThrowIfInterrupted();

// "SIGINT", "SIGTERM" or "SIGHUP".
[[nodiscard]] std::string SignalName(int signal);

// Restores the signal's default action and raises it again, which ends the
// process with the signal's status (in main, after the cleanup).
void RaiseAgain(int signal);

}  // namespace talmero
