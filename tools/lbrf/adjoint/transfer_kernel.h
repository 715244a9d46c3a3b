// Legendre moments of the adjoint transfer between energy nodes in dry air,
// from the same cross sections and angular densities as the Monte Carlo:
// coherent scattering (Thomson times F^2), incoherent scattering
// (Klein-Nishina times S, the photon energy fixed by the angle), pair
// production (two isotropic 0.511 MeV photons) and the thick-target
// bremsstrahlung of Compton electrons and pair electrons (spectrum
// 2 Y (1 - k/T) / k, angular density about the electron's direction).
//
// Convention: with the angular moments phi_l = 2 pi integral P_l(mu) phi(mu) dmu,
// the adjoint source at node i is
//   S_i(mu) = sum_l (2l + 1) / (4 pi) P_l(mu) sum_j T_l(i <- j) phi_l(j),
// where T_l(i <- j) = integral over the forward interactions at energy E_i of
// (1/cm) x P_l(cosine between the photon directions) x (interpolation weight
// of the node j at the emitted energy). Composed angles (a bremsstrahlung
// photon about an electron about the photon) multiply their moments.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "energy_grid.h"
#include "transport/electron_data.h"
#include "transport/physics_tables.h"

namespace talmero::lbrf::adjoint {

// Moments of one target node: m[(j - lowest) * (order + 1) + l], j = lowest .. i.
struct KernelRow {
  int lowest = 0;
  std::vector<double> m;
};

struct TransferKernel {
  int order = 0;                     // highest Legendre order L
  std::vector<KernelRow> all;        // every process
  std::vector<KernelRow> secondary;  // bremsstrahlung and annihilation only
  bool bremsstrahlung = true;
};

struct KernelOptions {
  int order = 63;
  bool bremsstrahlung = true;
  // Null: the thick-target bremsstrahlung at the electron's starting point
  // (the spectrum and the angular density apart). Else the emission along
  // condensed-history tracks (transport/electron_track.h): per electron energy
  // of the table, `tracks` tracks of seeded streams, each drawing `emissions`
  // weighted photons, scored as the joint moments of photon energy and
  // direction (the direction's Legendre moments about the electron's first
  // direction: the track direction's sampled, the emission's about it exact).
  const ElectronData* electronTracks = nullptr;
  // Electrons above tracksUpTo (MeV) keep the starting-point emission: from
  // about 20 MeV on the emission about the track's first steps is narrower
  // than the Legendre order resolves.
  double tracksUpTo = std::numeric_limits<double>::infinity();
  int tracks = 600;
  int emissions = 4;
  std::uint64_t seed = 20261225;
  int threads = 1;
};

TransferKernel BuildTransferKernel(const PhysicsTables& t, const EnergyGrid& grid,
                                   const KernelOptions& o);

// Macroscopic cross sections (1/cm) at energy E.
struct Attenuation {
  double total, coherent, incoherent, pair;
};
Attenuation AttenuationAt(const PhysicsTables& t, double E);

// One point of the scattering-angle quadrature of a collision at node i: the
// cosine of the scattering angle, the scattered photon's energy and the weight
// (macroscopic density (1/cm per steradian, azimuth integrated) times
// sin(theta) times the quadrature weight).
struct ScatteringPoint {
  double c;
  double scatteredEnergy;
  double weight;
};

// Coherent scattering (Thomson times F^2, the energy kept), on panels graded
// into the forward peak of width about hc / (E x 1 Angstrom).
std::vector<ScatteringPoint> CoherentScatteringPoints(const PhysicsTables& t,
                                                      const EnergyGrid& grid, int i);

// Incoherent scattering (Klein-Nishina times S), on panels between the angles
// where the scattered energy crosses a node, ending at the cut-off.
std::vector<ScatteringPoint> IncoherentScatteringPoints(const PhysicsTables& t,
                                                        const EnergyGrid& grid, int i);

}  // namespace talmero::lbrf::adjoint
