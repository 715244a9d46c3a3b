// talmero-lbrf: the generator of the line-beam response coefficient files.
// "simulate" runs the Monte Carlo response of air, "adjoint" its deterministic
// adjoint solution, "fit" fits the three-parameter form and writes LOWGAM.DAT
// and HIGHGAM.DAT, "validate" runs the checks of the response, and "rebuild"
// solves the adjoint with the shipped settings and fits: the one command that
// rebuilds both files.
#include "tools/lbrf/command_line.h"

int main(int argc, char** argv) {
  return talmero::lbrf::RunCommandLine(argc, argv);
}
