// The command tree of talmero-lbrf (see the header). Each command registers
// its own options (simulate.cpp, fit.cpp, validate.cpp); rebuild takes the
// options of the adjoint solve, whose defaults are the shipped run's.
#include "tools/lbrf/command_line.h"

#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/lbrf/adjoint/adjoint_command.h"
#include "tools/lbrf/adjoint/response_set.h"
#include "tools/lbrf/assemble.h"
#include "tools/lbrf/electron_comparison.h"
#include "tools/lbrf/fit.h"
#include "tools/lbrf/quantity_ratios.h"
#include "tools/lbrf/set_check.h"
#include "tools/lbrf/simulate.h"
#include "tools/lbrf/validate.h"

namespace talmero::lbrf {
namespace {

constexpr const char* kDescription =
    "talmero-lbrf: the generator of the line-beam response coefficient files LOWGAM.DAT and "
    "HIGHGAM.DAT (run from the repository root).";

// Prints the help of the command that asked for it, or the one-line message
// of a bad command line; returns the exit status.
int ReportParseError(const CLI::App& app, const CLI::ParseError& e) {
  if (dynamic_cast<const CLI::CallForHelp*>(&e) != nullptr ||
      dynamic_cast<const CLI::CallForAllHelp*>(&e) != nullptr) {
    const CLI::App* asked = &app;
    for (const CLI::App* sub : app.get_subcommands()) {
      asked = sub;
    }
    std::cout << asked->help();
    return 0;
  }
  std::string command = "talmero-lbrf";
  for (const CLI::App* sub : app.get_subcommands()) {
    command += " " + sub->get_name();
  }
  std::fprintf(stderr, "%s: %s (see --help).\n", command.c_str(), e.what());
  return 2;
}

// A command's end by an exception (its own or a worker thread's, an exhausted
// memory included) is one line and status 1, not an abort.
int RunCommand(const std::string& name, const std::function<int()>& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "talmero-lbrf %s: out of memory.\n", name.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "talmero-lbrf %s: internal fault: %s.\n", name.c_str(), error.what());
  }
  return 1;
}

// The shipped route: the adjoint solve (air dose into
// data/response/air-response.txt, other quantities into their adjoint tables),
// then the fit of its grid table with the dose check of its off-grid table.
// With --set (or --set-out), the tabulated response set instead: the adjoint
// solve at the set's energies, written to the quantity's set file.
int RunRebuild(const AdjointCommand& command, bool set) {
  AdjointCommand solve = command;
  if (set || !solve.setOut.empty()) {
    if (solve.setOut.empty()) {
      solve.setOut = TabulatedSetPath(solve.quantity);
    }
    return RunAdjointCommand(solve);
  }
  if (!solve.outGiven) {
    solve.out = AdjointTablePath(solve.quantity);
    solve.outGiven = true;
  }
  if (!solve.offGridOutGiven) {
    solve.offGridOut = AdjointOffGridTablePath(solve.quantity);
    solve.offGridOutGiven = true;
  }
  const int solved = RunAdjointCommand(solve);
  if (solved != 0) {
    return solved;
  }
  FitOptions fit;
  fit.table = solve.out;
  if (solve.energies.empty()) {
    fit.offGridTables = {solve.offGridOut};
  }
  fit.outputDirectory = CoefficientFolder(solve.quantity);
  return FitResponseTable(fit);
}

// A command of the tree: its name and one-line description, how it adds its
// options to its part of the command line, and how it runs on them.
struct Command {
  const char* name;
  const char* description;
  std::function<void(CLI::App&)> addOptions;
  std::function<int()> run;
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app{kDescription, "talmero-lbrf"};
  app.require_subcommand(1);

  SimulateCommand simulate;
  FitOptions fit;
  ValidateOptions validate;
  AdjointCommand rebuild;
  bool rebuildSet = false;
  SetCheckOptions setCheck;
  AssembleOptions assemble;
  AdjointCommand adjointCommand;
  QuantityRatioOptions ratios;
  ElectronComparisonOptions electrons;
  // The commands in the order of the help.
  const Command commands[] = {
      {"simulate", "Monte Carlo line-beam response of air -> data/response/air-response.txt",
       [&](CLI::App& sub) { AddSimulateOptions(sub, simulate); },
       [&] { return RunSimulation(simulate); }},
      {"fit", "fit the response -> data/LOWGAM.DAT, data/HIGHGAM.DAT, data/fit-report.txt",
       [&](CLI::App& sub) { AddFitOptions(sub, fit); }, [&] { return FitResponseTable(fit); }},
      {"validate", "checks of the simulated response (single scattering, sum rule, statistics)",
       [&](CLI::App& sub) { AddValidateOptions(sub, validate); },
       [&] { return ValidateResponse(validate); }},
      {"rebuild",
       "adjoint solve with the shipped settings (the defaults below), then fit with the "
       "off-grid dose check into data/ (other quantities: data/QUANTITY/): rebuilds both "
       "coefficient files",
       [&](CLI::App& sub) {
         AddAdjointOptions(sub, rebuild);
         sub.add_flag("--set", rebuildSet,
                      "rebuild the tabulated response set (data/LBRF-TABLE.BIN, other "
                      "quantities data/QUANTITY/LBRF-TABLE.BIN) instead of the coefficient files");
       },
       [&] { return RunRebuild(rebuild, rebuildSet); }},
      {"assemble", "merge per-energy response tables (pieces of a long run) into one table",
       [&](CLI::App& sub) { AddAssembleOptions(sub, assemble); },
       [&] { return RunAssemble(assemble); }},
      {"adjoint",
       "deterministic adjoint response of air -> data/response/air-response.txt "
       "and air-response-offgrid-adjoint.txt",
       [&](CLI::App& sub) { AddAdjointOptions(sub, adjointCommand); },
       [&] { return RunAdjointCommand(adjointCommand); }},
      {"ratios",
       "H*(10)/D_air and E/D_air of a point source from the tables, the fitted files and "
       "the scattered spectrum -> data/validation/quantity-ratios.txt",
       [&](CLI::App& sub) { AddQuantityRatioOptions(sub, ratios); },
       [&] { return WriteQuantityRatios(ratios); }},
      {"check-set",
       "the tabulated response set against an adjoint table solved off its nodes, in dose "
       "terms and pointwise -> data/validation/set-check-QUANTITY.txt",
       [&](CLI::App& sub) { AddSetCheckOptions(sub, setCheck); },
       [&] { return RunSetCheck(setCheck); }},
      {"electrons",
       "the two models of secondary electrons' bremsstrahlung compared (response ratio, silo "
       "doses) -> data/validation/electron-tracks.txt",
       [&](CLI::App& sub) { AddElectronComparisonOptions(sub, electrons); },
       [&] { return CompareElectronModels(electrons); }},
  };
  std::vector<CLI::App*> subApps;
  std::string names;
  for (const Command& command : commands) {
    subApps.push_back(app.add_subcommand(command.name, command.description));
    command.addOptions(*subApps.back());
    names += names.empty() ? "" : ", ";
    names += command.name;
  }

  if (!arguments.empty() && !arguments[0].empty() && arguments[0][0] != '-' &&
      app.get_subcommands([&](const CLI::App* sub) { return sub->get_name() == arguments[0]; })
          .empty()) {
    std::fprintf(stderr, "talmero-lbrf: unknown command %s (commands: %s; see --help).\n",
                 arguments[0].c_str(), names.c_str());
    return 2;
  }
  // CLI11 parses the arguments from the back.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return ReportParseError(app, e);
  }
  // The parse requires one command.
  for (std::size_t k = 0; k < subApps.size(); ++k) {
    if (subApps[k]->parsed()) {
      return RunCommand(commands[k].name, commands[k].run);
    }
  }
  return 2;
}

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int k = 1; k < argc; ++k) {
    arguments.emplace_back(argv[k]);
  }
  return RunCommandLine(arguments);
}

}  // namespace talmero::lbrf
