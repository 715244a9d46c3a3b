// The condensed-history electron track: its multiple-scattering sampler
// against the Goudsmit-Saunderson mean cosine, its bremsstrahlung energy
// samplers against the spectrum's moments, and whole tracks against the
// continuous-slowing-down integrals of the ESTAR data (path length, energy
// radiated above the cut, mean cosine of the direction), and the electron
// model that emits along the tracks in the Monte Carlo mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "transport/air_data.h"
#include "transport/direction.h"
#include "transport/electron_data.h"
#include "transport/electron_samplers.h"
#include "transport/electron_track.h"
#include "transport/material_data.h"
#include "transport/secondary_electron.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

struct Moments {
  double sum = 0, sum2 = 0;
  int n = 0;
  void Add(double v) {
    sum += v;
    sum2 += v * v;
    ++n;
  }
  double Mean() const {
    return sum / n;
  }
  double Error() const {
    const double m = Mean();
    return std::sqrt(std::max(0.0, sum2 / n - m * m) / n);
  }
};

TEST(ElectronSamplers, WentzelDistributionHasTheRequestedMeanDeflection) {
  RandomState r = SeedRandomState(3, 0);
  for (double target : {1e-5, 1e-3, 0.05, 0.3, 0.8}) {
    SCOPED_TRACE(::testing::Message() << "mean 1 - mu " << target);
    const double A = WentzelScreeningForMeanDeflection(target);
    EXPECT_NEAR(WentzelMeanDeflection(A), target, 1e-9 * target);
    Moments m;
    for (int i = 0; i < 200000; ++i) {
      const double mu = SampleWentzelCosine(A, r);
      ASSERT_GE(mu, -1.0);
      ASSERT_LE(mu, 1.0);
      m.Add(1.0 - mu);
    }
    EXPECT_NEAR(m.Mean(), target, 4 * m.Error());
    // Cumulative at 1 - mu = 2A: (1 + A) / 2 (the Wentzel cumulative (1 + A) t / (t + 2A)).
    RandomState q = SeedRandomState(4, 0);
    int below = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
      below += 1.0 - SampleWentzelCosine(A, q) < 2.0 * A ? 1 : 0;
    }
    const double p = std::min(1.0, (1.0 + A) / 2.0);
    EXPECT_NEAR(static_cast<double>(below) / n, p, 4 * std::sqrt(p * (1 - p) / n) + 1e-9);
  }
}

TEST(ElectronSamplers, StepDeflectionsComposeToTheGoudsmitSaundersonMeanCosine) {
  // Goudsmit-Saunderson: after a path of s transport mean free paths the mean
  // cosine to the starting direction is exp(-s), however the path is cut into
  // steps (each step's deflection independent and azimuthally uniform).
  RandomState r = SeedRandomState(9, 0);
  for (int steps : {1, 4, 16}) {
    SCOPED_TRACE(::testing::Message() << steps << " steps");
    const double total = 0.7;
    Moments m;
    for (int i = 0; i < 20000; ++i) {
      double u[3] = {0, 0, 1};
      for (int k = 0; k < steps; ++k) {
        RotateDirection(u, SampleMultipleScatteringCosine(total / steps, r), r);
      }
      m.Add(u[2]);
    }
    EXPECT_NEAR(m.Mean(), std::exp(-total), 4 * m.Error());
  }
}

TEST(ElectronSamplers, PhotonEnergiesFollowTheSpectrumShape) {
  RandomState r = SeedRandomState(21, 0);
  for (double T : {0.3, 2.0, 8.0}) {
    SCOPED_TRACE(::testing::Message() << "T " << T);
    const double kc = kElectronPhotonCut;
    // Mean k of the number spectrum shape/k: integral of shape over integral of shape/k.
    const double numberMean =
        BremsstrahlungShapeIntegral(kc, T, T) / BremsstrahlungShapeOverKIntegral(kc, T, T);
    // Mean k of the intensity spectrum: integral of k shape (midpoint rule) over integral of shape.
    double kShape = 0;
    const int cells = 20000;
    for (int i = 0; i < cells; ++i) {
      const double k = kc + (T - kc) * (i + 0.5) / cells;
      kShape += k * BremsstrahlungShape(k, T) * (T - kc) / cells;
    }
    const double intensityMean = kShape / BremsstrahlungShapeIntegral(kc, T, T);
    Moments number, intensity;
    for (int i = 0; i < 100000; ++i) {
      const double k1 = SampleBremsstrahlungNumberEnergy(T, kc, r);
      const double k2 = SampleBremsstrahlungIntensityEnergy(T, kc, r);
      ASSERT_GE(k1, kc);
      ASSERT_LE(k1, T);
      ASSERT_GE(k2, kc);
      ASSERT_LE(k2, T);
      number.Add(k1);
      intensity.Add(k2);
    }
    EXPECT_NEAR(number.Mean(), numberMean, 4 * number.Error());
    EXPECT_NEAR(intensity.Mean(), intensityMean, 4 * intensity.Error());
  }
}

class ElectronTrackSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    data_ = new ElectronData;
    std::string error;
    ASSERT_TRUE(LoadElectronData(transport_test::AirDataFolder(), *data_, error)) << error;
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  static inline ElectronData* data_ = nullptr;
};

TEST_F(ElectronTrackSuite, ResidualRangeInvertsAndMatchesTheCsdaRange) {
  const ElectronData& e = *data_;
  for (double T : {0.1, 1.0, 5.0, 20.0}) {
    SCOPED_TRACE(::testing::Message() << "T " << T);
    EXPECT_NEAR(e.EnergyAtResidualRange(e.ResidualRange(T)), T, 1e-6 * T);
  }
  // ESTAR CSDA range of dry air (total stopping power, from 0): 0.4912 g/cm^2
  // at 1 MeV, 2.740 at 5 MeV (table rows). The continuous-loss range from the
  // track cut differs by the range below the cut (4.9e-3 g/cm^2) and by the
  // radiative loss above the photon cut left out of the continuous loss
  // (about the radiation yield, 0.4 % and 1.8 %).
  EXPECT_NEAR(e.ResidualRange(1.0) + 4.913e-3, 0.4912, 0.01 * 0.4912);
  EXPECT_GT(e.ResidualRange(5.0) + 4.913e-3, 2.740);
  EXPECT_LT(e.ResidualRange(5.0) + 4.913e-3, 2.740 * 1.03);
}

TEST_F(ElectronTrackSuite, TracksRadiateAndSlowDownAsTheContinuousSlowingDownIntegrals) {
  const ElectronData& e = *data_;
  const double density = 0.0012;
  for (double T : {1.0, 5.0}) {
    SCOPED_TRACE(::testing::Message() << "T " << T);
    // Expected along the continuous slowing down with the total stopping
    // power (collision plus radiative): the path, the energy radiated above
    // the cut, and the mean cosine exp(-integral of ds / lambda_1), by the
    // trapezoid rule in ln T.
    double path = 0, radiated = 0, transport = 0;
    const int cells = 4000;
    const double a = std::log(kElectronTrackCut), b = std::log(T);
    for (int i = 0; i <= cells; ++i) {
      const double t = std::exp(a + (b - a) * i / cells);
      const double w = (i == 0 || i == cells ? 0.5 : 1.0) * (b - a) / cells * t;
      const double ds = w / (e.CollisionStoppingPower(t) + e.RadiativeStoppingPower(t));
      path += ds;
      radiated += ds * e.HardEnergyPerMassPath(t);
      transport += ds * ElasticTransportPerMassPath(t);
    }
    RandomState r = SeedRandomState(17, static_cast<std::uint64_t>(T));
    Moments length, energy, cosine;
    const double u[3] = {0, 0, 1};
    ElectronTrack track;
    for (int i = 0; i < 3000; ++i) {
      FollowElectronTrack(e, density, T, u, r, track);
      double s = 0;
      for (const ElectronSegment& seg : track.segments) {
        s += seg.length;
      }
      length.Add(s * density);
      energy.Add(track.radiated);
      cosine.Add(track.endDirection[2]);
    }
    // The path and the radiated energy: within 4 standard errors plus 2 %
    // (the analog discrete losses shorten some tracks).
    EXPECT_NEAR(length.Mean(), path, 4 * length.Error() + 0.02 * path);
    EXPECT_NEAR(energy.Mean(), radiated, 4 * energy.Error() + 0.02 * radiated);
    EXPECT_NEAR(cosine.Mean(), std::exp(-transport), 4 * cosine.Error() + 0.02);
  }
}

TEST_F(ElectronTrackSuite, OneWeightedPhotonCarriesTheTracksExpectedEmission) {
  // The weighted photon of a track has expected weight times energy equal to
  // the track's radiated energy, and lies on the track.
  const ElectronData& e = *data_;
  RandomState r = SeedRandomState(29, 0);
  const double u[3] = {0, 0, 1};
  ElectronTrack track;
  FollowElectronTrack(e, 0.0012, 4.0, u, r, track);
  ASSERT_GT(track.radiated, 0.0);
  Moments energy, photons;
  for (int i = 0; i < 20000; ++i) {
    TrackEmission b;
    ASSERT_TRUE(SampleTrackEmission(track, r, b));
    ASSERT_GE(b.energy, kElectronPhotonCut);
    ASSERT_GT(b.b, 0.0);
    ASSERT_LT(b.b, 1.0);
    energy.Add(b.weight * b.energy);
    photons.Add(b.weight);
  }
  EXPECT_NEAR(energy.Mean(), track.radiated, 1e-9 * track.radiated);
  // Expected photons above the cut: the sum over segments of the hard photon rate.
  double expected = 0;
  for (const ElectronSegment& s : track.segments) {
    expected += s.length * 0.0012 * e.HardPhotonsPerMassPath(s.T);
  }
  EXPECT_NEAR(photons.Mean(), expected, 4 * photons.Error());
}

// The Monte Carlo mode's model of the tracks: per electron, the expected
// emitted energy is the energy radiated above the cut along the continuous
// slowing down, times the medium's yield factor; the emission points lie
// within the track's reach (the CSDA range at the medium's density), and a
// medium without density emits nothing.
TEST_F(ElectronTrackSuite, TrackModelEmitsTheRadiatedEnergyScaledByTheMediumsYield) {
  const ElectronData& e = *data_;
  const double T = 5.0;
  double radiated = 0;
  const int cells = 4000;
  const double a = std::log(kElectronTrackCut), b = std::log(T);
  for (int i = 0; i <= cells; ++i) {
    const double t = std::exp(a + (b - a) * i / cells);
    const double w = (i == 0 || i == cells ? 0.5 : 1.0) * (b - a) / cells * t;
    radiated += w / (e.CollisionStoppingPower(t) + e.RadiativeStoppingPower(t)) *
                e.HardEnergyPerMassPath(t);
  }
  const CondensedHistoryBremsstrahlung model(e);
  MaterialData medium;
  medium.density = 2.3;
  medium.yieldScale = 1.5;
  SecondaryElectron electron;
  electron.T = T;
  electron.material = &medium;
  const double reach = (e.ResidualRange(T) + 0.01) / medium.density;
  RandomState r = SeedRandomState(31, 0);
  Moments energy;
  std::vector<ElectronEmission> out;
  for (int i = 0; i < 3000; ++i) {
    out.clear();
    model.Emit(electron, r, out);
    ASSERT_LE(out.size(), 1u);
    double emitted = 0;
    for (const ElectronEmission& x : out) {
      EXPECT_LE(std::sqrt(x.offset[0] * x.offset[0] + x.offset[1] * x.offset[1] +
                          x.offset[2] * x.offset[2]),
                reach);
      EXPECT_GE(x.energy, kElectronPhotonCut);
      emitted += x.number * x.energy;
    }
    energy.Add(emitted);
  }
  EXPECT_NEAR(energy.Mean(), 1.5 * radiated, 4 * energy.Error() + 0.02 * 1.5 * radiated);
  medium.density = 0;
  out.clear();
  model.Emit(electron, r, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace talmero::lbrf
