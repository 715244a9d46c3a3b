// The simulate step of the coefficient generator: Monte Carlo photon transport
// in infinite dry air that scores the line-beam response on the coefficient
// grids, with its command-line options.
#pragma once

#include <string>

#include "transport/response/dose_quantity.h"

#include "tools/lbrf/response_simulation.h"

namespace CLI {
class App;
}

namespace talmero::lbrf {

inline constexpr const char* kResponseTablePath = "data/response/air-response.txt";

// Where a quantity's response table and coefficient files go by default:
// data/response/air-response.txt and data/ for air dose (the classic files),
// data/response/QUANTITY-response.txt and data/QUANTITY/ for the others.
std::string ResponseTablePath(DoseQuantity quantity);
std::string CoefficientFolder(DoseQuantity quantity);

// Everything "talmero-lbrf simulate" is told: the simulation and where its
// tables go.
struct SimulateCommand {
  SimulationOptions options;
  std::string out;        // empty: ResponseTablePath(options.quantity)
  std::string analogOut;  // validation: the analog first-collision tally, when not empty
  int distanceCount = 45;
  bool noSplit = false;
};

// The response table written: --out, or the quantity's default.
std::string ResponseTableOut(const SimulateCommand& command);

// Registers --quantity on `app`, bound to `quantity`; `what` says what the
// command does with it.
void AddQuantityOption(CLI::App& app, DoseQuantity& quantity, const std::string& what);

// Registers the options of simulate (and rebuild) on `app`, bound to
// `command`; the values `command` holds are the defaults shown by --help.
void AddSimulateOptions(CLI::App& app, SimulateCommand& command);

// Runs the simulation and writes its tables; returns the exit status.
int RunSimulation(SimulateCommand command);

}  // namespace talmero::lbrf
