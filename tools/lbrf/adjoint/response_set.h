// The tabulated response sets that the program evaluates in table mode: the
// adjoint solution at every energy of a dense grid, written in the set file
// format of loaders/ with the command that makes it and the commit of the
// cross-section data in its header.
#pragma once

#include <string>
#include <vector>

#include "physics/tabulated_response_table.h"
#include "tools/lbrf/response_table.h"
#include "transport/response/dose_quantity.h"

namespace talmero::lbrf {

struct AdjointCommand;

// The set's source energies: 260 nodes equally spaced in ln E from 0.02 to
// 100 MeV (259 steps of ln(5000)/259, just under the solver's ln(10)/70, so
// that they are the solver's own energy nodes and one solve gives them all).
[[nodiscard]] std::vector<double> TabulatedSetEnergies();

// The set's beam angles: 0.1 and 0.25 degrees, where the forward peak of the
// high energies grows like 1/phi, before the 32 angles of both coefficient
// grids (0.5 to 170 degrees), and 90 degrees, where the solution changes its
// reading (ordinates below, the exact-kernel last collision from there on),
// so that the interpolation does not reach across that change.
[[nodiscard]] std::vector<double> TabulatedSetAngles();

// The set's reading of the solution: the exact-kernel last collision from 90
// degrees on (from lower angles it falls short near the source); the
// bremsstrahlung of secondary electrons emitted along condensed-history
// tracks, this many per electron energy, for electrons up to this kinetic
// energy (the starting-point emission above).
inline constexpr double kTabulatedSetLastCollisionFrom = 90.0;
inline constexpr int kTabulatedSetElectronTracks = 16000;
inline constexpr double kTabulatedSetTracksUpTo = 10.0;  // MeV

// data/LBRF-TABLE.BIN for air dose, data/QUANTITY/LBRF-TABLE.BIN otherwise,
// beside the quantity's coefficient files.
[[nodiscard]] std::string TabulatedSetPath(DoseQuantity quantity);

// The command line that makes the set of `command` (its discretisation
// options written out, the thread count left out: it changes nothing).
[[nodiscard]] std::string TabulatedSetCommand(const AdjointCommand& command);

// The last commit that touched the cross-section folder, or "unknown" where
// git cannot tell.
[[nodiscard]] std::string DataFolderCommit(const std::string& folder);

// The set of a solved table (values and error column as solved).
[[nodiscard]] TabulatedResponseTable MakeTabulatedSet(const ResponseTable& solved,
                                                      DoseQuantity quantity, std::string command,
                                                      std::string dataCommit);

}  // namespace talmero::lbrf
