// The simulate step of the coefficient generator: Monte Carlo photon transport
// in infinite dry air that scores the line-beam response on the coefficient
// grids.
#pragma once

namespace talmero::lbrf {

// Command-line entry of "talmero-lbrf simulate ..."; returns the exit status.
int RunSimulate(int argc, char** argv);

}  // namespace talmero::lbrf
