// The tabulated response sets (see the header).
#include "tools/lbrf/adjoint/response_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "loaders/tabulated_response_file.h"
#include "tools/lbrf/adjoint/adjoint_command.h"
#include "tools/lbrf/response_simulation.h"
#include "tools/lbrf/simulate.h"

namespace talmero::lbrf {
namespace {

// The shortest of %.15g, %.16g and %.17g that reads back as v.
std::string RoundTrip(double v) {
  char text[32];
  // Seventeen significant digits restore any finite double, so the last pass leaves a valid text
  // even when no shorter one matched; 0.1 already stops at 15 digits and gives "0.1".
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) {
      break;
    }
  }
  return text;
}

std::string CommaList(const std::vector<double>& values) {
  std::string list;
  for (std::size_t k = 0; k < values.size(); ++k) {
    list += (k == 0 ? "" : ",") + RoundTrip(values[k]);
  }
  return list;
}

}  // namespace

std::vector<double> TabulatedSetEnergies() {
  constexpr int kSteps = 259;
  const double step = std::log(100.0 / 0.02) / kSteps;
  std::vector<double> energies;
  // Stops one step short, at k = 258: the top node is appended as the literal 100.0, so rounding
  // in exp cannot move it off the end of the range. One step is ln(5000)/259 = 0.03289, so k = 1
  // gives about 0.02067.
  for (int k = 0; k < kSteps; ++k) {
    energies.push_back(0.02 * std::exp(k * step));
  }
  energies.push_back(100.0);
  return energies;
}

std::vector<double> TabulatedSetAngles() {
  std::vector<double> angles = {0.1, 0.25};
  const std::vector<double> grid = DefaultAngles();
  angles.insert(angles.end(), grid.begin(), grid.end());
  // Goes in before the first angle above 90, which keeps the list ascending; the binary search
  // needs DefaultAngles() to be ascending and to start above 0.25.
  angles.insert(std::upper_bound(angles.begin(), angles.end(), 90.0), 90.0);
  return angles;
}

std::string TabulatedSetPath(DoseQuantity quantity) {
  return (std::filesystem::path(CoefficientFolder(quantity)) /
          std::string(kTabulatedResponseFileName))
      .string();
}

std::string TabulatedSetCommand(const AdjointCommand& c) {
  const adjoint::AdjointOptions& o = c.options;
  char text[512];
  // The outer radius is written divided by 100, so a stored 800000 appears as 8000. The two --no-
  // switches appear only when their feature is off.
  std::snprintf(
      text, sizeof text,
      "talmero-lbrf adjoint --quantity %s --set-out %s --nodes-per-decade %d "
      "--ordinates %d --cells-per-decade %d --once-radii-per-decade %d "
      "--outer-radius %g --last-collision-from %g --electrons %s%s%s",
      std::string(DoseQuantityName(c.quantity)).c_str(), c.setOut.c_str(), o.nodesPerDecade,
      o.ordinates, o.cellsPerDecade, o.onceRadiiPerDecade, o.outerRadius / 100.0,
      o.lastCollisionFrom,
      c.electrons == ElectronModel::kCondensedHistory ? "condensed-history" : "starting-point",
      c.errorRun ? "" : " --no-error-run", o.bremsstrahlung ? "" : " --no-bremsstrahlung");
  std::string command = text;
  if (!c.energies.empty()) {
    char e[32];
    command += " --energies ";
    for (std::size_t k = 0; k < c.energies.size(); ++k) {
      std::snprintf(e, sizeof e, "%s%.17g", k == 0 ? "" : ",", c.energies[k]);
      command += e;
    }
  }
  if (c.electrons == ElectronModel::kCondensedHistory) {
    command += " --electron-tracks " + std::to_string(o.electronTracksPerEnergy);
    // An infinite limit has no number to write, so the option is then left out.
    if (std::isfinite(o.tracksUpTo)) {
      command += " --tracks-up-to " + RoundTrip(o.tracksUpTo);
    }
  }
  // Leaving out --angles stands for the set's own angles, so an empty list, which means
  // DefaultAngles(), has to be spelled out.
  if (o.angles != TabulatedSetAngles()) {
    command += " --angles " + CommaList(o.angles.empty() ? DefaultAngles() : o.angles);
  }
  if (!o.distances.empty()) {
    command += " --distances " + CommaList(o.distances);
  }
  return command;
}

std::string DataFolderCommit(const std::string& folder) {
  // With -C making the folder current, "-- ." restricts the log to commits that touched it, not
  // the newest of the whole repository.
  const std::string command = "git -C '" + folder + "' log -1 --format=%H -- . 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return "unknown";
  }
  char line[128] = "";
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string hash = read ? line : "";
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) {
    hash.pop_back();
  }
  // A full SHA-1 hash has 40 hex digits; no output, as outside a repository, leaves an empty
  // string and ends here as "unknown".
  return hash.size() == 40 ? hash : "unknown";
}

TabulatedResponseTable MakeTabulatedSet(const ResponseTable& solved, DoseQuantity quantity,
                                        std::string command, std::string dataCommit) {
  TabulatedResponseTable set;
  set.quantity = quantity;
  set.energies = solved.energies;
  set.angles = solved.angles;
  set.distances = solved.distances;
  set.value = solved.value;
  set.relativeError = solved.relativeError;
  set.provenance = solved.provenance;
  // The strings are this function's own copies and can be moved, while the solved table is copied
  // and stays usable by the caller.
  set.command = std::move(command);
  set.dataCommit = std::move(dataCommit);
  return set;
}

}  // namespace talmero::lbrf
