// The line-beam response of infinite homogeneous air from one deterministic
// adjoint solution. By reciprocity R(E0, phi, x) is the collided adjoint flux
// at distance x from an isotropic point adjoint source whose spectrum is the
// detector's fluence response (air dose by default), at energy E0 and
// direction cosine cos(phi) to the outward radius (for the reversed-direction
// flux, which obeys a forward-looking transport equation):
//   - the once-scattered part (coherent and incoherent) is the quadrature
//     along the ray, exactly as in the Monte Carlo table;
//   - its Legendre moments, and the annihilation and bremsstrahlung photons
//     of first collisions of the uncollided flux, form the fixed source of
//     the discrete-ordinates solution for everything else, so the point
//     source's singular field never reaches the mesh.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "once_collided.h"
#include "tools/lbrf/response_table.h"
#include "transport/electron_data.h"

namespace talmero::lbrf::adjoint {

struct AdjointOptions {
  std::string dataFolder = "data/xs";
  std::vector<double> energies;   // MeV, where the response is read; empty: both coefficient grids
  std::vector<double> angles;     // degrees; empty: the table's 32 angles
  std::vector<double> distances;  // m; empty: the table's 45 distances
  int nodesPerDecade = 70;        // energy nodes (ln E spacing at most ln 10 / this)
  double lowestEnergy = 0.01;     // MeV: photons below are absorbed (the Monte Carlo's cut-off)
  int ordinates = 96;             // Gauss-Legendre ordinates (S_N order)
  int legendreOrder = -1;         // of the transfer; -1: ordinates - 1
  int cellsPerDecade = 300;       // geometric radial mesh
  double innerRadius = 1.0;       // cm: first cell edge
  double outerRadius = 8e5;       // cm: vacuum boundary
  int onceRadiiPerDecade = 12;    // radial grid of the once-scattered moments
  double maxMeanFreePaths = 30;   // distances beyond, at the source energy, are not filled (0)
  bool bremsstrahlung = true;
  // What a secondary electron emits: null for the thick-target emission at its
  // starting point, else the electron data of condensed-history tracks (the
  // bremsstrahlung moments of the transfer kernel from tracks).
  const ElectronData* electronTracks = nullptr;
  double tracksUpTo = std::numeric_limits<double>::infinity();  // MeV (KernelOptions)
  int electronTracksPerEnergy = 600;
  // Angles (degrees) from which the table is read by an exact-kernel last
  // collision on the converged flux instead of from the ordinates; above 180: never.
  double lastCollisionFrom = 90;
  FluenceResponse response;  // empty: absorbed dose in air
  std::string responseName = "absorbed dose in air";
  int threads = 1;
  bool progress = false;
};

struct AdjointRun {
  ResponseTable
      table;  // value = once-scattered + rest; relativeError 0; singleScattered = once-scattered
  // Scattered response of an isotropic point source, (1/4 pi) times the
  // integral of R over all directions, per energy and distance
  // [e * distances + k]: the scalar adjoint flux, with no angular quadrature.
  std::vector<double> pointSourceScattered;
  int nodes = 0, cells = 0;
  double seconds = 0;
  // The energy nodes whose source iteration did not converge (named in the
  // provenance; the command then fails), and the number of table values that
  // came out below 0 (discretisation) and were set to 0 (a warning).
  std::vector<int> unconvergedNodes;
  std::size_t negativeValues = 0;
};

[[nodiscard]] bool SolveAdjointResponse(const AdjointOptions& options, AdjointRun& run,
                                        std::string& error);

// The same with the physics tables given (tests change the cross sections).
AdjointRun SolveAdjointResponse(const AdjointOptions& options, const PhysicsTables& tables);

// Sets each relative error to |value - other| / value (0 where value is 0):
// the discretisation error estimate from a run on a coarser or finer discretisation.
void SetDiscretisationError(ResponseTable& table, const ResponseTable& other);

// Raises each relative error at the angles from `fromAngle` (degrees) on to
// |value - other| / value where that is larger.
void WidenDiscretisationError(ResponseTable& table, const ResponseTable& other, double fromAngle);

// The energies of `table` in `energies` (exact matches), as a table of their own.
ResponseTable SelectEnergies(const ResponseTable& table, const std::vector<double>& energies);

}  // namespace talmero::lbrf::adjoint
