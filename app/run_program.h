// The main driver: banner and description, the coefficient files, the entry
// mode, the report file, and the case loop until the orderly stop.
#pragma once

namespace talmero {

// Binds the console to the standard streams, takes the command-line names for
// blank file-name answers, and runs. Returns only through the orderly stop or
// the failure exit (the int result keeps main's signature honest).
int RunProgram(int argc, char** argv);

}  // namespace talmero
