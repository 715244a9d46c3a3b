// talmero-lbrf: the generator of the line-beam response coefficient files.
// "simulate" runs the Monte Carlo response of air, "fit" fits the
// three-parameter form and writes LOWGAM.DAT and HIGHGAM.DAT, "validate" runs
// the checks of the simulated response, and "rebuild" simulates with the
// full-run settings and fits: the one command that rebuilds both files.
#include "tools/lbrf/command_line.h"

int main(int argc, char** argv) {
  return talmero::lbrf::RunCommandLine(argc, argv);
}
