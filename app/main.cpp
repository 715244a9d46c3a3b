// Entry point of the TALMERO skyshine dose calculator.
#include <string>
#include <vector>

#include "app/process_group.h"
#include "app/run_end.h"
#include "app/run_program.h"
#include "text/interrupt.h"
#if TALMERO_WITH_MPI
#include "app/monte_carlo_worker.h"
#endif

// A run ended by a signal ends by the same signal once its files are written
// out, so that a shell (or a batch script) sees how it ended. Under an MPI
// launcher rank 0 runs the program and the other ranks serve its Monte Carlo
// chunks; every rank ends with rank 0's status, or all at once where one
// failed in the middle of a shared run.
int main(int argc, char** argv) {
  talmero::ProcessGroup processes(argc, argv);
#if TALMERO_WITH_MPI
  if (processes.rank() != 0) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = talmero::ServeMonteCarloCases(arguments, processes);
    if (processes.broken()) {
      processes.Abort(status);
    }
    return status;
  }
#endif
  talmero::InstallInterruptHandlers();
  const int status = talmero::RunProgram(argc, argv, processes);
  if (processes.broken()) {
    processes.Abort(status);
  }
#if TALMERO_WITH_MPI
  if (processes.size() > 1) {
    talmero::ReleaseMonteCarloRanks(processes, status);
  }
#endif
  if (const int signal = talmero::ArrivedInterrupt();
      signal != 0 && status == talmero::kInterruptedExitBase + signal) {
    talmero::RaiseAgain(signal);
  }
  return status;
}
