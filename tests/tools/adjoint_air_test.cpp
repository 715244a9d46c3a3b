// The adjoint solution in air on small configurations: the transfer kernel
// conserves the number of scattered photons and gives two annihilation
// photons per pair; the once-scattered flux is the Monte Carlo's
// first-collision quadrature; a pure absorber has no collided flux; and near
// the source the solution agrees with the Monte Carlo table and the G-P
// buildup factor; the table does not depend on the thread count. The
// exact-kernel last collision keeps the kernel's photons and its first
// angular moment in every direction, and reproduces the ordinates' flux where
// the scattering is broad.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/slab_buildup.h"
#include "tools/lbrf/adjoint/adjoint_response.h"
#include "tools/lbrf/adjoint/energy_grid.h"
#include "tools/lbrf/adjoint/last_collision.h"
#include "tools/lbrf/adjoint/transfer_kernel.h"
#include "tools/lbrf/response_table.h"
#include "transport/first_collision.h"
#include "transport_test_data.h"

namespace talmero::lbrf::adjoint {
namespace {

class AdjointAir : public transport_test::DryAirSuite {
protected:
  // A configuration that runs in about a second.
  static AdjointOptions Small(std::vector<double> energies) {
    AdjointOptions o;
    o.energies = std::move(energies);
    o.angles = {15.0, 60.0, 120.0};
    o.distances = {2.0, 10.0, 50.0};
    o.nodesPerDecade = 20;
    o.ordinates = 16;
    o.cellsPerDecade = 60;
    o.outerRadius = 1e5;
    o.onceRadiiPerDecade = 5;
    o.threads = 2;
    return o;
  }
};

TEST_F(AdjointAir, EnergyNodesHoldTheReadEnergiesWithinTheSpacing) {
  const std::vector<double> required = {0.019999999552965164, 0.51099895, 0.662, 0.7, 1.0, 100.0};
  const EnergyGrid grid = MakeEnergyGrid(0.01, 100.0, 50, required);
  for (double E : required) {
    EXPECT_GE(grid.NodeOf(E), 0) << E;
  }
  for (int j = 1; j < grid.Count(); ++j) {
    EXPECT_GT(grid.lnE[static_cast<std::size_t>(j)], grid.lnE[static_cast<std::size_t>(j) - 1]);
    EXPECT_LE(grid.lnE[static_cast<std::size_t>(j)] - grid.lnE[static_cast<std::size_t>(j) - 1],
              std::log(10.0) / 50 + 1e-12);
  }
}

TEST_F(AdjointAir, KernelConservesScatteredPhotonsAndCountsTwoAnnihilationPhotons) {
  const EnergyGrid grid = MakeEnergyGrid(0.01, 100.0, 30, {0.51099895, 0.1, 1.0, 10.0, 100.0});
  const TransferKernel k = BuildTransferKernel(*tables_, grid, KernelOptions{15, false});
  const int annihilation = grid.NodeOf(0.51099895);
  for (double E : {0.1, 1.0, 10.0, 100.0}) {
    SCOPED_TRACE(::testing::Message() << "E " << E);
    const int i = grid.NodeOf(E);
    const KernelRow& all = k.all[static_cast<std::size_t>(i)];
    const KernelRow& secondary = k.secondary[static_cast<std::size_t>(i)];
    double scattered = 0, secondaries = 0;
    for (int j = all.lowest; j <= i; ++j) {
      const std::size_t at = static_cast<std::size_t>((j - all.lowest) * 16);
      scattered += all.m[at] - secondary.m[at];
      secondaries += secondary.m[at];
    }
    const Attenuation mu = AttenuationAt(*tables_, E);
    // (to the accuracy of the node-interpolated normalisation of the densities)
    EXPECT_NEAR(scattered / (mu.coherent + mu.incoherent), 1.0, 2e-5);
    EXPECT_NEAR(secondaries, 2.0 * mu.pair, 1e-9 * mu.total);
    if (mu.pair > 0) {
      EXPECT_DOUBLE_EQ(
          secondary.m[static_cast<std::size_t>((annihilation - secondary.lowest) * 16)],
          2.0 * mu.pair);
    }
  }
}

// The bremsstrahlung moments from condensed-history tracks carry the energy
// the starting-point model radiates above the photon cut (both from the ESTAR
// radiative stopping power, within the spectra's different splits and the
// tracks' statistics), and are the same for any thread count; electrons above
// the tracks' limit keep the starting-point emission.
TEST_F(AdjointAir, TrackBremsstrahlungMomentsCarryTheRadiatedEnergy) {
  const EnergyGrid grid = MakeEnergyGrid(0.01, 10.0, 20, {0.51099895, 1.0, 10.0});
  ElectronData electrons;
  std::string error;
  ASSERT_TRUE(LoadElectronData(transport_test::AirDataFolder(), electrons, error)) << error;
  KernelOptions o{3, true};
  const TransferKernel start = BuildTransferKernel(*tables_, grid, o);
  o.electronTracks = &electrons;
  o.tracks = 8;
  o.emissions = 2;
  o.threads = 1;
  const TransferKernel one = BuildTransferKernel(*tables_, grid, o);
  o.threads = 3;
  const TransferKernel three = BuildTransferKernel(*tables_, grid, o);
  const int annihilation = grid.NodeOf(0.51099895);
  const int i = grid.NodeOf(10.0);
  const KernelRow& a = start.secondary[static_cast<std::size_t>(i)];
  const KernelRow& b = one.secondary[static_cast<std::size_t>(i)];
  EXPECT_EQ(b.m, three.secondary[static_cast<std::size_t>(i)].m);
  const Attenuation mu = AttenuationAt(*tables_, 10.0);
  double energyA = 0, energyB = 0;
  for (int j = a.lowest; j <= i; ++j) {
    const std::size_t at = static_cast<std::size_t>((j - a.lowest) * 4);
    const double annihilated = j == annihilation ? 2.0 * mu.pair : 0.0;
    energyA += grid.energy[static_cast<std::size_t>(j)] * (a.m[at] - annihilated);
    energyB += grid.energy[static_cast<std::size_t>(j)] * (b.m[at] - annihilated);
  }
  EXPECT_GT(energyA, 0.0);
  EXPECT_NEAR(energyB / energyA, 1.0, 0.15);

  // Electrons above tracksUpTo keep the starting-point emission: with every
  // electron above it the kernel is the starting-point one; with 5 MeV the
  // row of photons of about 3 MeV (their electrons below it) is the tracks'
  // one.
  o.tracksUpTo = 1e-6;
  EXPECT_EQ(BuildTransferKernel(*tables_, grid, o).secondary[static_cast<std::size_t>(i)].m, a.m);
  o.tracksUpTo = 5.0;
  int low = 0;  // the node at or just below 3 MeV
  while (grid.energy[static_cast<std::size_t>(low + 1)] <= 3.0) {
    ++low;
  }
  EXPECT_EQ(BuildTransferKernel(*tables_, grid, o).secondary[static_cast<std::size_t>(low)].m,
            one.secondary[static_cast<std::size_t>(low)].m);
}

// Per source node the weights on a flux of 1 at every ordinate are the
// kernel's scattered photons (the same scattering-angle quadrature), and on
// the flux mu they give T_1 mu (Funk-Hecke) to the accuracy of the linear
// interpolation between ordinates.
TEST_F(AdjointAir, LastCollisionKeepsTheKernelsPhotonsAndFirstMomentInEveryDirection) {
  const EnergyGrid grid = MakeEnergyGrid(0.01, 10.0, 30, {0.51099895, 0.1, 1.0, 10.0});
  const TransferKernel k = BuildTransferKernel(*tables_, grid, KernelOptions{1, false});
  const Ordinates ord = MakeOrdinates(64);
  const std::vector<double> theta = {0.0, 1.2, 2.0, 2.6, 3.14159265358979323846};
  for (double E : {0.1, 1.0, 10.0}) {
    const int i = grid.NodeOf(E);
    const CollisionWeights w = BuildCollisionWeights(*tables_, grid, i, ord, theta);
    const KernelRow& all = k.all[static_cast<std::size_t>(i)];
    const KernelRow& secondary = k.secondary[static_cast<std::size_t>(i)];
    for (std::size_t q = 0; q < theta.size(); ++q) {
      SCOPED_TRACE(::testing::Message() << "E " << E << " theta " << theta[q]);
      double first = 0, firstExact = 0, total = 0;
      for (int j = all.lowest; j <= i; ++j) {
        double photons = 0, linear = 0;
        if (j >= w.lowest) {
          for (int m = 0; m < ord.Count(); ++m) {
            photons += w.At(static_cast<int>(q), j, m);
            linear += w.At(static_cast<int>(q), j, m) * ord.mu[static_cast<std::size_t>(m)];
          }
        }
        const double* t = &all.m[static_cast<std::size_t>((j - all.lowest) * 2)];
        const double* ts = &secondary.m[static_cast<std::size_t>((j - secondary.lowest) * 2)];
        EXPECT_NEAR(photons, t[0] - ts[0], 1e-12 * AttenuationAt(*tables_, E).total)
            << "node " << j;
        first += linear;
        firstExact += (t[1] - ts[1]) * std::cos(theta[q]);
        total += t[0] - ts[0];
      }
      EXPECT_NEAR(first, firstExact, 1e-3 * total);
    }
  }
}

// At 0.1 MeV the scattering is broad, so the ordinates resolve the source and
// the last collision must give their flux at backward angles.
TEST_F(AdjointAir, LastCollisionReproducesTheOrdinatesWhereTheScatteringIsBroad) {
  AdjointOptions o = Small({0.1});
  o.angles = {95.0, 130.0, 170.0};
  o.ordinates = 32;
  AdjointOptions ordinates = o;
  ordinates.lastCollisionFrom = 999;
  const ResponseTable a = SolveAdjointResponse(o, *tables_).table;
  const ResponseTable b = SolveAdjointResponse(ordinates, *tables_).table;
  for (std::size_t i = 0; i < a.value.size(); ++i) {
    EXPECT_NEAR(a.value[i] / b.value[i], 1.0, 0.01) << i;
  }
}

TEST_F(AdjointAir, OnceScatteredFluxIsTheFirstCollisionQuadrature) {
  const FluenceResponse dose = AirDoseResponse(*tables_);
  for (double E : {0.02, 1.0, 100.0}) {
    for (double phi : {0.5, 45.0, 170.0}) {
      for (double x : {100.0, 1e5}) {
        EXPECT_DOUBLE_EQ(
            OnceScatteredFlux(*tables_, dose, E, phi * 3.14159265358979323846 / 180.0, x),
            FirstCollisionResponse(*tables_, E, phi, x))
            << E << " " << phi << " " << x;
      }
    }
  }
}

TEST_F(AdjointAir, PureAbsorberHasNoCollidedFlux) {
  PhysicsTables absorber = *tables_;
  for (std::size_t i = 0; i < absorber.air.total.size(); ++i) {
    absorber.air.photoelectric[i] = absorber.air.total[i];
    absorber.air.coherent[i] = absorber.air.incoherent[i] = absorber.air.pair[i] = 0.0;
  }
  const AdjointRun run = SolveAdjointResponse(Small({0.1, 1.0}), absorber);
  for (std::size_t i = 0; i < run.table.value.size(); ++i) {
    EXPECT_EQ(run.table.value[i], 0.0) << i;
  }
}

TEST_F(AdjointAir, GivesTheSameTableForAnyThreadCount) {
  AdjointOptions one = Small({0.1});
  one.threads = 1;
  AdjointOptions three = one;
  three.threads = 3;
  const ResponseTable a = SolveAdjointResponse(one, *tables_).table;
  const ResponseTable b = SolveAdjointResponse(three, *tables_).table;
  ASSERT_EQ(a.value.size(), b.value.size());
  for (std::size_t i = 0; i < a.value.size(); ++i) {
    EXPECT_EQ(a.value[i], b.value[i]) << i;
  }
}

// The table near the source, and the point-source sum rule (scattered over
// uncollided dose against the G-P buildup factor of air) from the same solution.
TEST_F(AdjointAir, AgreesWithTheMonteCarloTableAndTheBuildupFactorNearTheSource) {
  ResponseTable mc;
  ASSERT_TRUE(
      ReadResponseTable(transport_test::AirDataFolder() + "/../response/air-response-mc.txt", mc));
  AdjointOptions o = Small({mc.energies[5], mc.energies[9]});           // 0.1, 1 MeV
  o.distances = {mc.distances[4], mc.distances[13], mc.distances[22]};  // 2.1, 10.6, 54.8 m
  const AdjointRun run = SolveAdjointResponse(o, *tables_);
  const ResponseTable& ad = run.table;
  for (std::size_t e = 0; e < ad.energies.size(); ++e) {
    const std::size_t me = e == 0 ? 5 : 9;
    for (std::size_t a = 0; a < ad.angles.size(); ++a) {
      const std::size_t ma = static_cast<std::size_t>(
          std::find(mc.angles.begin(), mc.angles.end(), ad.angles[a]) - mc.angles.begin());
      for (std::size_t x = 0; x < ad.distances.size(); ++x) {
        const std::size_t mx = 4 + 9 * x;
        SCOPED_TRACE(::testing::Message() << "E " << ad.energies[e] << " phi " << ad.angles[a]
                                          << " x " << ad.distances[x]);
        // S16 and 20 nodes per decade against the bias-fixed Monte Carlo
        // table, precise to 1 % here.
        EXPECT_NEAR(ad.value[ad.Index(e, a, x)] / mc.value[mc.Index(me, ma, mx)], 1.0, 0.05);
      }
    }
    const double E = ad.energies[e];
    const double mu = AttenuationAt(*tables_, E).total;
    const double dose = tables_->air.At(tables_->air.doseFactor, tables_->air.Locate(E));
    for (std::size_t x = 0; x < ad.distances.size(); ++x) {
      const double r = 100.0 * ad.distances[x];
      const double uncollided = dose * std::exp(-mu * r) / (4.0 * 3.14159265358979323846 * r * r);
      const double buildup =
          1.0 + run.pointSourceScattered[e * ad.distances.size() + x] / uncollided;
      SCOPED_TRACE(::testing::Message()
                   << "E " << E << " x " << ad.distances[x] << " t " << mu * r);
      EXPECT_NEAR(buildup / GpBuildupFactor(InterpolateGpParameters(1, E), mu * r), 1.0, 0.04);
    }
  }
}

}  // namespace
}  // namespace talmero::lbrf::adjoint
