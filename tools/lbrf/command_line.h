// The command line of talmero-lbrf: one parser (CLI11) for the commands
// simulate, fit, validate, rebuild, assemble and adjoint, each with its options described by
// --help on standard output and checked before anything runs. A bad option
// ends in a one-line message on standard error and exit status 2.
#pragma once

#include <string>
#include <vector>

namespace talmero::lbrf {

// Runs the generator on `arguments` (without the program name, the command
// first); returns the exit status.
int RunCommandLine(const std::vector<std::string>& arguments);

// Same, from main's argc and argv.
int RunCommandLine(int argc, char** argv);

}  // namespace talmero::lbrf
