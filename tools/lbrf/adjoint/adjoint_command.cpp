// The "adjoint" command (see the header). Two solutions: the one written, and
// one on a coarser discretisation (half the radial cells and energy nodes per
// decade, three quarters of the ordinates) whose difference is written as the
// discretisation error estimate (an upper estimate for a second-order scheme).
#include "adjoint_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <memory>

#include "tools/lbrf/option_checks.h"
#include "tools/lbrf/response/fluence_response.h"
#include "tools/lbrf/simulate.h"
#include "tools/lbrf/transport/response_simulation.h"

namespace talmero::lbrf {

std::string AdjointTablePath(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose
             ? "data/response/air-response-adjoint.txt"
             : "data/response/" + std::string(DoseQuantityName(quantity)) + "-response-adjoint.txt";
}

std::string AdjointOffGridTablePath(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose
             ? "data/response/air-response-offgrid-adjoint.txt"
             : "data/response/" + std::string(DoseQuantityName(quantity)) +
                   "-response-offgrid-adjoint.txt";
}

void AddAdjointOptions(CLI::App& app, AdjointCommand& c) {
  adjoint::AdjointOptions& o = c.options;
  o.threads = 2;
  o.progress = true;
  app.add_option("--threads", o.threads, "worker threads (the result is the same for any number)")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
  AddQuantityOption(app, c.quantity, "whose fluence response is the adjoint source spectrum");
  app.add_option("--conversion-data", c.conversionFolder,
                 "folder of the ICRP conversion coefficient tables (quantities other than air-dose)")
      ->capture_default_str();
  app.add_option_function<std::string>(
         "--out", [&c](const std::string& path) { c.out = path; c.outGiven = true; },
         "response table at the grid energies (other quantities: "
         "data/response/QUANTITY-response-adjoint.txt)")
      ->default_str(c.out);
  app.add_option_function<std::string>(
         "--offgrid-out", [&c](const std::string& path) { c.offGridOut = path; c.offGridOutGiven = true; },
         "response table at 0.662, 1.25 and 3 MeV (other quantities: "
         "data/response/QUANTITY-response-offgrid-adjoint.txt)")
      ->default_str(c.offGridOut);
  app.add_option_function<std::string>(
      "--energies",
      [&c](const std::string& text) {
        if (!ParsePositiveList(text, c.energies)) {
          throw CLI::ValidationError("--energies", "needs positive energies in MeV separated by commas, not " + text);
        }
      },
      "comma-separated energies in MeV written to --out, with no off-grid file (default: both coefficient grids)");
  app.add_option("--data", o.dataFolder, "folder of the cross-section data")->capture_default_str();
  app.add_option("--nodes-per-decade", o.nodesPerDecade, "energy nodes per decade (ln E spacing at most ln 10 / N)")
      ->check(WholeNumberAtLeast(4))
      ->capture_default_str();
  app.add_option("--ordinates", o.ordinates, "Gauss-Legendre ordinates (S_N order, even)")
      ->check(WholeNumberAtLeast(4))
      ->check(CLI::Validator([](std::string& s) { return std::stoi(s) % 2 == 0 ? "" : "needs an even number"; },
                             "EVEN"))
      ->capture_default_str();
  app.add_option("--cells-per-decade", o.cellsPerDecade, "radial cells per decade of the geometric mesh")
      ->check(WholeNumberAtLeast(10))
      ->capture_default_str();
  app.add_option_function<double>(
         "--outer-radius", [&o](double m) { o.outerRadius = 100.0 * m; },
         "vacuum boundary in m (default 8000; beyond 3000)")
      ->check(CLI::Range(3000.0, 1e6));
  app.add_flag("--no-error-run", [&c](std::int64_t) { c.errorRun = false; },
               "skip the coarser solution (error column 0)");
  app.add_flag("--no-bremsstrahlung", [&o](std::int64_t) { o.bremsstrahlung = false; },
               "leave out the bremsstrahlung of secondary electrons");
  app.add_flag("--quiet", [&o](std::int64_t) { o.progress = false; }, "no progress lines");
}

int RunAdjointCommand(const AdjointCommand& command) {
  AdjointCommand c = command;
  adjoint::AdjointOptions o = c.options;
  if (!c.outGiven) {
    c.out = AdjointTablePath(c.quantity);
  }
  if (!c.offGridOutGiven) {
    c.offGridOut = AdjointOffGridTablePath(c.quantity);
  }
  if (c.quantity != DoseQuantity::kAirDose) {
    try {
      const auto f = std::make_shared<const talmero::lbrf::FluenceResponse>(
          talmero::lbrf::FluenceResponse::FromConversionTables(c.quantity, c.conversionFolder));
      o.response = [f](double E) { return f->At(E); };
    } catch (const std::exception& e) {
      std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", e.what());
      return 1;
    }
    o.responseName = std::string(DoseQuantityDescription(c.quantity));
  }
  const std::vector<double> grid = c.energies.empty() ? DefaultEnergies() : c.energies;
  o.energies = grid;
  if (c.energies.empty()) {
    o.energies.insert(o.energies.end(), kOffGridEnergies.begin(), kOffGridEnergies.end());
  }
  adjoint::AdjointRun run;
  std::string error;
  if (!adjoint::SolveAdjointResponse(o, run, error)) {
    std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", error.c_str());
    return 1;
  }
  double seconds = run.seconds;
  if (c.errorRun) {
    adjoint::AdjointOptions coarse = o;
    coarse.cellsPerDecade = o.cellsPerDecade / 2;
    coarse.nodesPerDecade = o.nodesPerDecade / 2;
    coarse.ordinates = (o.ordinates * 3 / 4) / 2 * 2;
    coarse.legendreOrder = -1;
    adjoint::AdjointRun other;
    if (!adjoint::SolveAdjointResponse(coarse, other, error)) {
      std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", error.c_str());
      return 1;
    }
    seconds += other.seconds;
    adjoint::SetDiscretisationError(run.table, other.table);
    const std::string& p = other.table.provenance;
    run.table.provenance += "; error column: relative difference to " + p.substr(p.find("response"));
  }
  if (!WriteResponseTable(c.out, adjoint::SelectEnergies(run.table, grid))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", c.out.c_str());
    return 1;
  }
  if (c.energies.empty() && !WriteResponseTable(c.offGridOut, adjoint::SelectEnergies(run.table, kOffGridEnergies))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", c.offGridOut.c_str());
    return 1;
  }
  if (o.progress) {
    std::fprintf(stderr, "talmero-lbrf adjoint: %d energy nodes, %d cells, %.1f s in all; written %s\n", run.nodes,
                 run.cells, seconds, c.out.c_str());
  }
  return 0;
}

}  // namespace talmero::lbrf
