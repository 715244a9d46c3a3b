// The "adjoint" command of talmero-lbrf: the deterministic adjoint line-beam
// response of air, written in the layout of the Monte Carlo table, with the
// discretisation error estimate in the error column.
#pragma once

#include <string>
#include <vector>

#include "adjoint_response.h"
#include "transport/response/dose_quantity.h"

namespace CLI {
class App;
}

namespace talmero::lbrf {

struct AdjointCommand {
  adjoint::AdjointOptions options;
  std::string out = "data/response/air-response.txt";
  std::string offGridOut = "data/response/air-response-offgrid-adjoint.txt";
  std::vector<double> energies;  // empty: both coefficient grids, and the off-grid file
  bool errorRun = true;
  std::string compareWith;    // Monte Carlo table to compare with, when not empty ...
  std::string comparisonOut;  // ... and where the comparison goes
  std::string compareTable;   // compare this adjoint table instead of solving, when not empty
  std::string sumRuleOut;     // point-source sum rule, when not empty
  // The quantity whose response function is the adjoint source spectrum, and
  // the folder of the ICRP tables it is read from when it is not air dose.
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::string conversionFolder = "data/conversion";
  bool outGiven = false, offGridOutGiven = false;
  // The tabulated response set, when not empty: the solution at the set's
  // energies (TabulatedSetEnergies, or --energies) written in the set format.
  std::string setOut;
  // A table already solved with the same options, written as the set in place
  // of a solve (a long solve run apart; the bytes are those of the solve's set).
  std::string fromTable;
  ElectronModel electrons = ElectronModel::kStartingPoint;  // what secondary electrons emit
  // Whether the command line gave these; a set not told otherwise takes the
  // set's own (TabulatedSetAngles, kTabulatedSetLastCollisionFrom, the tracks).
  bool lastCollisionGiven = false, electronsGiven = false, tracksGiven = false,
       tracksUpToGiven = false;
};

// The default tables of a quantity: data/response/air-response.txt (the shipped
// response) and air-response-offgrid-adjoint.txt for air dose,
// QUANTITY-response-adjoint.txt and QUANTITY-response-offgrid-adjoint.txt for
// the others.
std::string AdjointTablePath(DoseQuantity quantity);
std::string AdjointOffGridTablePath(DoseQuantity quantity);

// The energies users compute that are not grid energies (MeV).
inline const std::vector<double> kOffGridEnergies = {0.662, 1.25, 3.0};

void AddAdjointOptions(CLI::App& app, AdjointCommand& command);

// Solves, estimates the error on the coarser discretisation, writes the
// tables; returns the exit status.
int RunAdjointCommand(const AdjointCommand& command);

}  // namespace talmero::lbrf
