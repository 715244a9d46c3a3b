// The interrupt flag and its async-signal-safe handler.
#include "text/interrupt.h"

#include <signal.h>

#include <csignal>

namespace talmero {
namespace {

volatile std::sig_atomic_t gArrived = 0;

extern "C" void NoteInterrupt(int signal) {
  if (gArrived != 0) {
    // A second signal: end at once, as the default action would.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  gArrived = signal;
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action = {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns with EINTR
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal, &action, nullptr);
  }
}

int ArrivedInterrupt() {
  return gArrived;
}

void ThrowIfInterrupted() {
  if (const int signal = gArrived; signal != 0) {
    throw Interrupted(signal);
  }
}

std::string SignalName(int signal) {
  switch (signal) {
  case SIGINT:
    return "SIGINT";
  case SIGTERM:
    return "SIGTERM";
  case SIGHUP:
    return "SIGHUP";
  default:
    return "signal " + std::to_string(signal);
  }
}

void RaiseAgain(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

}  // namespace talmero
