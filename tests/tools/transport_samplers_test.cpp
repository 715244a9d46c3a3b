// The scattering-angle samplers against the densities the next-event estimator
// uses: each density integrates to one, and sampled cosines fill bins in
// ln(1 - mu) in proportion to the density's integral over each bin (chi-square
// over 24 bins, fixed seed).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "transport/physics_tables.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

class ScatteringSamplers : public transport_test::DryAirSuite {
protected:
  static double Norm(const std::vector<double>& table, double E) {
    return tables_->air.At(table, tables_->air.Locate(E));
  }
};

enum class Channel { kIncoherent, kCoherent };

struct Case {
  Channel channel;
  double E;  // MeV
};
const Case kCases[] = {
    {Channel::kIncoherent, 0.02}, {Channel::kIncoherent, 0.1},   {Channel::kIncoherent, 1.0},
    {Channel::kIncoherent, 20.0}, {Channel::kIncoherent, 100.0}, {Channel::kCoherent, 0.02},
    {Channel::kCoherent, 0.1},    {Channel::kCoherent, 1.0},
};

TEST_F(ScatteringSamplers, DensitiesIntegrateToOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "E " << c.E << (c.channel == Channel::kCoherent ? " coherent" : " incoherent"));
    const ScatteringData& d = tables_->scattering;
    const double integral = IntegrateOverCosine([&](double mu) {
      return c.channel == Channel::kCoherent
                 ? CoherentDensity(d, c.E, mu, Norm(d.coherentNorm, c.E))
                 : IncoherentDensity(d, c.E, mu, Norm(d.incoherentNorm, c.E));
    });
    EXPECT_NEAR(integral, 1.0, 2e-3);
  }
}

TEST_F(ScatteringSamplers, SampledCosinesFollowTheEstimatorDensity) {
  const int kBins = 24;
  const int kSamples = 60000;
  const double lo = std::log(1e-9);
  const double hi = std::log(2.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "E " << c.E << (c.channel == Channel::kCoherent ? " coherent" : " incoherent"));
    const ScatteringData& d = tables_->scattering;
    auto density = [&](double mu) {
      return c.channel == Channel::kCoherent
                 ? CoherentDensity(d, c.E, mu, Norm(d.coherentNorm, c.E))
                 : IncoherentDensity(d, c.E, mu, Norm(d.incoherentNorm, c.E));
    };
    std::vector<double> counts(kBins + 1, 0.0);  // the last bin: 1 - mu below 1e-9
    RandomState r = SeedRandomState(7, static_cast<std::uint64_t>(c.E * 1000));
    for (int n = 0; n < kSamples; ++n) {
      const double mu = c.channel == Channel::kCoherent ? SampleCoherentCosine(d, c.E, r)
                                                        : SampleIncoherentCosine(d, c.E, r);
      ASSERT_GE(mu, -1.0);
      ASSERT_LE(mu, 1.0);
      const double v = std::log(std::max(1.0 - mu, 1e-300));
      const int bin =
          v < lo ? kBins : std::min(kBins - 1, static_cast<int>((v - lo) / (hi - lo) * kBins));
      counts[static_cast<std::size_t>(bin)] += 1;
    }
    double chi2 = 0;
    int used = 0;
    for (int b = 0; b < kBins; ++b) {
      // Expected probability of the bin: integral of the density over mu in it.
      const double v0 = lo + (hi - lo) * b / kBins;
      const double v1 = lo + (hi - lo) * (b + 1) / kBins;
      double p = 0;
      const int steps = 64;
      for (int m = 0; m < steps; ++m) {
        const double v = v0 + (v1 - v0) * (m + 0.5) / steps;
        p += density(1.0 - std::exp(v)) * std::exp(v) * (v1 - v0) / steps;
      }
      const double expected = p * kSamples;
      if (expected < 5) {
        EXPECT_LT(counts[static_cast<std::size_t>(b)], expected + 6 * std::sqrt(expected) + 5)
            << "bin " << b;
        continue;
      }
      chi2 += std::pow(counts[static_cast<std::size_t>(b)] - expected, 2) / expected;
      ++used;
    }
    ASSERT_GT(used, 3);
    // chi2 per bin averages 1; 3 lies beyond its 0.999 quantile from 10 bins on.
    EXPECT_LT(chi2 / used, 3.0) << "chi2 " << chi2 << " over " << used << " bins";
  }
}

}  // namespace
}  // namespace talmero::lbrf
