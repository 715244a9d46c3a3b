// The main driver: banner and description, the coefficient files, the entry
// mode, the report file, and the case loop until the orderly stop.
#pragma once

#include "app/process_group.h"

namespace talmero {

// Binds the console to the standard streams, takes the command-line names for
// blank file-name answers, runs, and returns the exit status for main: 0
// after the orderly stop, 1 after a failure. The Monte Carlo of each case
// runs on every rank of `processes` (this process alone without it); the
// rest of the run is this process's alone, which is rank 0.
int RunProgram(int argc, char** argv);
int RunProgram(int argc, char** argv, ProcessGroup& processes);

}  // namespace talmero
