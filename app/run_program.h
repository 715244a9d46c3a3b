// The main driver: banner and description, the coefficient files, the entry
// mode, the report file, and the case loop until the orderly stop.
#pragma once

namespace talmero {

// Binds the console to the standard streams, takes the command-line names for
// blank file-name answers, runs, and returns the exit status for main: 0
// after the orderly stop, 1 after a failure.
int RunProgram(int argc, char** argv);

}  // namespace talmero
