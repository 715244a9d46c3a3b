// "talmero-lbrf adjoint" (see the header). Two solutions: the one written,
// and one on a coarser discretisation (half the radial cells, half the energy
// nodes, S48 in place of S64 by default) whose difference is the
// discretisation error estimate in the error column.
//
//   --threads T          worker threads (default 2; the result is the same for any T)
//   --out FILE           grid energies (default data/response/air-response-adjoint.txt)
//   --offgrid-out FILE   0.662, 1.25 and 3 MeV (default data/response/air-response-offgrid-adjoint.txt)
//   --energies a,b,..    read only these energies (MeV) into --out; no off-grid file
//   --nodes-per-decade N, --ordinates N, --cells-per-decade N, --outer-radius M (m)
//   --no-error-run       skip the coarse solution (error column 0)
//   --no-bremsstrahlung, --quiet
#include "adjoint_command.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adjoint_response.h"
#include "tools/lbrf/transport/response_simulation.h"

namespace talmero::lbrf {
namespace {

const std::vector<double> kOffGridEnergies = {0.662, 1.25, 3.0};

bool ParseList(const std::string& text, std::vector<double>& values) {
  values.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    const double v = std::strtod(item.c_str(), &end);
    if (item.empty() || *end != '\0' || !(v > 0)) {
      return false;
    }
    values.push_back(v);
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  return !values.empty();
}

int Usage(const char* message) {
  std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", message);
  std::fprintf(stderr,
               "usage: talmero-lbrf adjoint [--threads T] [--out FILE] [--offgrid-out FILE] [--energies E1,..]\n"
               "       [--nodes-per-decade N] [--ordinates N] [--cells-per-decade N] [--outer-radius M]\n"
               "       [--no-error-run] [--no-bremsstrahlung] [--quiet]\n");
  return 2;
}

}  // namespace

int RunAdjoint(int argc, char** argv) {
  adjoint::AdjointOptions o;
  o.threads = 2;
  o.progress = true;
  std::string out = "data/response/air-response-adjoint.txt";
  std::string offgridOut = "data/response/air-response-offgrid-adjoint.txt";
  std::vector<double> energies;
  bool errorRun = true;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool hasValue = k + 1 < argc;
    auto positive = [&](int& target) {
      const int v = std::atoi(argv[++k]);
      target = v;
      return v > 0;
    };
    if (arg == "--help" || arg == "-h") {
      Usage("deterministic adjoint line-beam response of dry air.");
      return 0;
    }
    if (arg == "--threads" && hasValue) {
      if (!positive(o.threads)) return Usage("--threads needs a positive whole number.");
    } else if (arg == "--out" && hasValue) {
      out = argv[++k];
    } else if (arg == "--offgrid-out" && hasValue) {
      offgridOut = argv[++k];
    } else if (arg == "--energies" && hasValue) {
      if (!ParseList(argv[++k], energies)) return Usage("--energies needs positive energies in MeV.");
    } else if (arg == "--nodes-per-decade" && hasValue) {
      if (!positive(o.nodesPerDecade)) return Usage("--nodes-per-decade needs a positive whole number.");
    } else if (arg == "--ordinates" && hasValue) {
      if (!positive(o.ordinates) || o.ordinates % 2 != 0) return Usage("--ordinates needs an even number.");
    } else if (arg == "--cells-per-decade" && hasValue) {
      if (!positive(o.cellsPerDecade)) return Usage("--cells-per-decade needs a positive whole number.");
    } else if (arg == "--outer-radius" && hasValue) {
      o.outerRadius = 100.0 * std::strtod(argv[++k], nullptr);
      if (!(o.outerRadius > 3e5)) return Usage("--outer-radius needs a radius beyond 3000 m.");
    } else if (arg == "--no-error-run") {
      errorRun = false;
    } else if (arg == "--no-bremsstrahlung") {
      o.bremsstrahlung = false;
    } else if (arg == "--quiet") {
      o.progress = false;
    } else {
      return Usage(("unknown or incomplete option " + arg + ".").c_str());
    }
  }
  const std::vector<double> grid = energies.empty() ? DefaultEnergies() : energies;
  o.energies = grid;
  if (energies.empty()) {
    o.energies.insert(o.energies.end(), kOffGridEnergies.begin(), kOffGridEnergies.end());
  }
  adjoint::AdjointRun run;
  std::string error;
  if (!adjoint::SolveAdjointResponse(o, run, error)) {
    std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", error.c_str());
    return 1;
  }
  if (errorRun) {
    adjoint::AdjointOptions coarse = o;
    coarse.cellsPerDecade = o.cellsPerDecade / 2;
    coarse.nodesPerDecade = o.nodesPerDecade / 2;
    coarse.ordinates = (o.ordinates * 3 / 4) / 2 * 2;
    adjoint::AdjointRun other;
    if (!adjoint::SolveAdjointResponse(coarse, other, error)) {
      std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", error.c_str());
      return 1;
    }
    adjoint::SetDiscretisationError(run.table, other.table);
    run.table.provenance += "; error column: difference to " + other.table.provenance.substr(other.table.provenance.find(':') + 2);
  }
  if (!WriteResponseTable(out, adjoint::SelectEnergies(run.table, grid))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", out.c_str());
    return 1;
  }
  if (energies.empty() && !WriteResponseTable(offgridOut, adjoint::SelectEnergies(run.table, kOffGridEnergies))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", offgridOut.c_str());
    return 1;
  }
  if (o.progress) {
    std::fprintf(stderr, "talmero-lbrf adjoint: %d energy nodes, %d cells, %.1f s; written %s\n", run.nodes,
                 run.cells, run.seconds, out.c_str());
  }
  return 0;
}

}  // namespace talmero::lbrf
