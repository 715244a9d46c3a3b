// The assemble step of the coefficient generator: per-energy response tables
// (pieces of a long run, each from "simulate --energies E") merged into one
// table ordered by energy. Each energy's random streams depend only on the
// seed, the energy and the chunk index, so the merged table is the one a
// single run over all the energies writes.
#pragma once

#include <string>
#include <vector>

#include "tools/lbrf/response_table.h"

namespace CLI {
class App;
}

namespace talmero::lbrf {

struct AssembleOptions {
  std::vector<std::string> pieces;
  std::string out;
};

// Merges the pieces (same angles and distances, no energy twice); false with
// a message on a mismatch.
[[nodiscard]] bool AssembleResponseTables(const std::vector<ResponseTable>& pieces,
                                          ResponseTable& merged, std::string& error);

// Registers the options of "talmero-lbrf assemble" on `app`, bound to `options`.
void AddAssembleOptions(CLI::App& app, AssembleOptions& options);

// Reads the pieces, merges them and writes the table; returns the exit status.
int RunAssemble(const AssembleOptions& options);

}  // namespace talmero::lbrf
