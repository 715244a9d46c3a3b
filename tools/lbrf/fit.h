// The fit step of the coefficient generator: weighted least-squares fit of the
// three-parameter form to the simulated response, coefficient files and fit report.
#pragma once

namespace talmero::lbrf {

// Command-line entry of "talmero-lbrf fit ..."; returns the exit status.
int RunFit(int argc, char** argv);

}  // namespace talmero::lbrf
