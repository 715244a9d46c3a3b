// The validate step of the coefficient generator: checks of the simulated
// line-beam response (single scattering against quadrature, the point-source
// sum rule against the G-P buildup factor of air, statistics, and the effect
// of bremsstrahlung), written as text files for the record.
#pragma once

namespace talmero::lbrf {

// Command-line entry of "talmero-lbrf validate ..."; returns the exit status.
int RunValidate(int argc, char** argv);

}  // namespace talmero::lbrf
