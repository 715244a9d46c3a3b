// Merging per-energy response tables (see the header).
#include "tools/lbrf/assemble.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <numeric>

#include "tools/lbrf/option_checks.h"

namespace talmero::lbrf {

// Merges response tables by sorting light references to their energies and then copying each
// energy's block of values, errors and single-scattered parts in that order, so the pieces may
// come in any order. RunAssemble drives it: it checks the output path against the inputs, reads
// every piece into memory, merges them and writes the result. The merge builds a local table and
// moves it into `merged` last, so a failure leaves the caller's table as it was and only sets
// `error`.
bool AssembleResponseTables(const std::vector<ResponseTable>& pieces, ResponseTable& merged,
                            std::string& error) {
  if (pieces.empty()) {
    error = "no pieces to assemble";
    return false;
  }
  // (energy, piece, index in piece), ordered by energy.
  struct Source {
    double energy;
    std::size_t piece, e;
  };
  std::vector<Source> sources;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    // Exact comparison of both axes, element by element: blocks are copied without interpolation,
    // so a slightly different angle or distance is refused too. The message counts pieces from 1.
    if (pieces[p].angles != pieces[0].angles || pieces[p].distances != pieces[0].distances) {
      error = "piece " + std::to_string(p + 1) + " has other angles or distances than the first";
      return false;
    }
    for (std::size_t e = 0; e < pieces[p].energies.size(); ++e) {
      sources.push_back({pieces[p].energies[e], p, e});
    }
  }
  std::stable_sort(sources.begin(), sources.end(),
                   [](const Source& a, const Source& b) { return a.energy < b.energy; });
  // After the sort equal energies are neighbours, so one pass finds a repeat, within one piece as
  // well. Only bit-equal values count as the same; 17 digits tell any two doubles apart in the
  // message.
  for (std::size_t k = 1; k < sources.size(); ++k) {
    if (sources[k].energy == sources[k - 1].energy) {
      char text[96];
      std::snprintf(text, sizeof text, "energy %.17g MeV is in two pieces", sources[k].energy);
      error = text;
      return false;
    }
  }
  ResponseTable out;
  out.angles = pieces[0].angles;
  out.distances = pieces[0].distances;
  // Length of one energy's block: 3 angles and 4 distances give 12 values. The copies below need
  // that block to be contiguous from Index(e, 0, 0) in all three arrays.
  const std::size_t perEnergy = out.angles.size() * out.distances.size();
  for (const Source& s : sources) {
    const ResponseTable& from = pieces[s.piece];
    out.energies.push_back(s.energy);
    const std::size_t first = from.Index(s.e, 0, 0);
    out.value.insert(out.value.end(), from.value.begin() + first,
                     from.value.begin() + first + perEnergy);
    out.relativeError.insert(out.relativeError.end(), from.relativeError.begin() + first,
                             from.relativeError.begin() + first + perEnergy);
    out.singleScattered.insert(out.singleScattered.end(), from.singleScattered.begin() + first,
                               from.singleScattered.begin() + first + perEnergy);
  }
  // One provenance when the pieces share it (they differ only in energy).
  out.provenance = pieces[0].provenance;
  for (const ResponseTable& p : pieces) {
    if (p.provenance != out.provenance) {
      out.provenance += " | " + p.provenance;
    }
  }
  merged = std::move(out);
  return true;
}

void AddAssembleOptions(CLI::App& app, AssembleOptions& options) {
  app.add_option("pieces", options.pieces, "per-energy response tables, in any order")->required();
  app.add_option("--out", options.out, "merged response table")->required();
}

int RunAssemble(const AssembleOptions& options) {
  // Runs before any reading, so a clash costs no work and ends with status 2; failures to read,
  // merge or write give 1.
  for (const std::string& piece : options.pieces) {
    if (SameFilePath(options.out, piece)) {
      std::fprintf(stderr,
                   "talmero-lbrf assemble: --out %s would replace the piece %s (see "
                   "--help).\n",
                   options.out.c_str(), piece.c_str());
      return 2;
    }
  }
  std::vector<ResponseTable> pieces(options.pieces.size());
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (!ReadResponseTable(options.pieces[p], pieces[p])) {
      std::fprintf(stderr, "talmero-lbrf assemble: cannot read %s.\n", options.pieces[p].c_str());
      return 1;
    }
  }
  ResponseTable merged;
  std::string error;
  if (!AssembleResponseTables(pieces, merged, error)) {
    std::fprintf(stderr, "talmero-lbrf assemble: %s.\n", error.c_str());
    return 1;
  }
  if (!WriteResponseTable(options.out, merged)) {
    std::fprintf(stderr, "talmero-lbrf assemble: cannot write %s.\n", options.out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace talmero::lbrf
