// Command line of "talmero-lbrf adjoint": the deterministic adjoint line-beam
// response of air, written in the layout of the Monte Carlo table.
#pragma once

namespace talmero::lbrf {

int RunAdjoint(int argc, char** argv);

}  // namespace talmero::lbrf
