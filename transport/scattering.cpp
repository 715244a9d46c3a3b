// Tables and samplers of the scattering angle in dry air. xraylib is called
// only here, once per table node, because its functions are slow.
#include "transport/scattering.h"

#include <xraylib/xraylib.h>

#include <algorithm>
#include <cmath>

namespace talmero::lbrf {
namespace {

// Tabulates the incoherent scattering function and squared form factor of an element mixture, then
// evaluates and samples scattering angles from them. BuildMixtureScatteringData must run first: it
// fills the S and F^2 tables, from them the coherent bound and cumulative, and last the
// normalisation at each energy node. Densities and samplers then read the same tables through S
// and F2. The samplers take no normalisation, as they work by rejection.
constexpr double kTableStep = 0.002;  // 1/Angstrom
constexpr double kTableEnd = 20.0;    // beyond: S = Z, F^2 = 0

// Linear interpolation at a non-negative x: with dx = 0.002, x = 0.003 gives u = 1.5, halfway
// between entries 1 and 2. Returning `beyond` from the last node on keeps i + 1 inside the table.
double TableValue(const std::vector<double>& table, double dx, double x, double beyond) {
  const double u = x / dx;
  if (u >= static_cast<double>(table.size() - 1)) {
    return beyond;
  }
  const std::size_t i = static_cast<std::size_t>(u);
  const double f = u - static_cast<double>(i);
  return table[i] + f * (table[i + 1] - table[i]);
}

}  // namespace

double ScatteringData::S(double x) const {
  return TableValue(incoherentFunction, dx, x, meanZ);
}

double ScatteringData::F2(double x) const {
  return TableValue(formFactorSquared, dx, x, 0.0);
}

void BuildScatteringData(const AirData& air, ScatteringData& data) {
  std::vector<ElementShare> elements;
  for (const AirElement& e : kDryAir) {
    elements.push_back({e.Z, e.massFraction});
  }
  BuildMixtureScatteringData(elements, air, data);
}

void BuildMixtureScatteringData(const std::vector<ElementShare>& elements, const AirData& grid,
                                ScatteringData& data) {
  const AirData& air = grid;
  ScatteringData out;
  out.dx = kTableStep;
  const std::size_t n = static_cast<std::size_t>(std::lround(kTableEnd / kTableStep)) + 1;
  out.incoherentFunction.assign(n, 0.0);
  out.formFactorSquared.assign(n, 0.0);
  // Atom fractions of air from the mass fractions.
  double atoms = 0;
  // Mass fraction over atomic weight is proportional to a number of atoms; dividing by this sum
  // makes the shares nu add up to one.
  for (const ElementShare& e : elements) {
    atoms += e.massFraction / AtomicWeight(e.Z, nullptr);
  }
  for (const ElementShare& e : elements) {
    const double nu = e.massFraction / AtomicWeight(e.Z, nullptr) / atoms;
    out.meanZ += nu * e.Z;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = static_cast<double>(i) * kTableStep;
      // At x = 0 the limits are set directly: all electrons scatter in phase, so F = Z, and S = 0.
      const double F = i == 0 ? static_cast<double>(e.Z) : FF_Rayl(e.Z, x, nullptr);
      const double S = i == 0 ? 0.0 : SF_Compt(e.Z, x, nullptr);
      out.formFactorSquared[i] += nu * F * F;
      out.incoherentFunction[i] += nu * S;
    }
  }
  out.coherentBound.assign(n - 1, 0.0);
  out.coherentCumulative.assign(n, 0.0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double t0 = std::pow(static_cast<double>(i) * kTableStep, 2);
    const double t1 = std::pow(static_cast<double>(i + 1) * kTableStep, 2);
    // F^2 is interpolated linearly in x, so the larger end value bounds it over the whole cell, as
    // the rejection in SampleCoherentCosine needs. Cells are equal in x but not in t = x^2: the
    // first spans 4e-6, the second 1.2e-5.
    out.coherentBound[i] = std::max(out.formFactorSquared[i], out.formFactorSquared[i + 1]);
    out.coherentCumulative[i + 1] = out.coherentCumulative[i] + out.coherentBound[i] * (t1 - t0);
  }
  const std::size_t nodes = static_cast<std::size_t>(air.count);
  out.incoherentNorm.assign(nodes, 0.0);
  out.coherentNorm.assign(nodes, 0.0);
  for (std::size_t i = 0; i < nodes; ++i) {
    const double E = std::exp(air.lnEmin + static_cast<double>(i) * air.dlnE);
    const double alpha = E / kElectronMass;
    // Reads the tables just built in out, meanZ included, so this must follow the element loop.
    out.incoherentNorm[i] = IntegrateOverCosine(
        [&](double mu) { return KleinNishinaShape(alpha, mu) * out.S(MomentumTransfer(E, mu)); });
    out.coherentNorm[i] = IntegrateOverCosine(
        [&](double mu) { return (1.0 + mu * mu) * out.F2(MomentumTransfer(E, mu)); });
  }
  data = std::move(out);
}

double IncoherentDensity(const ScatteringData& d, double E, double mu, double norm) {
  return KleinNishinaShape(E / kElectronMass, mu) * d.S(MomentumTransfer(E, mu)) / norm;
}

double CoherentDensity(const ScatteringData& d, double E, double mu, double norm) {
  return (1.0 + mu * mu) * d.F2(MomentumTransfer(E, mu)) / norm;
}

double SampleIncoherentCosine(const ScatteringData& d, double E, RandomState& r) {
  const double alpha = E / kElectronMass;
  const double beta = 1.0 + 2.0 * alpha;
  const double leftBranch = beta / (beta + 8.0);
  for (;;) {
    // Kahn's rejection method: eta = E/E' in [1, 1 + 2 alpha].
    double mu = 0;
    if (UniformRandom(r) < leftBranch) {
      const double eta = 1.0 + 2.0 * alpha * UniformRandom(r);
      // The factor 4 brings the peak of 1/eta - 1/eta^2, which is 1/4 at eta = 2, to exactly 1.
      if (UniformRandom(r) >= 4.0 * (1.0 / eta - 1.0 / (eta * eta))) {
        continue;
      }
      mu = 1.0 - (eta - 1.0) / alpha;
    } else {
      // Maps a uniform draw to eta between 1 and beta with density proportional to 1/eta^2; at
      // alpha = 1, a draw of 0.5 gives eta = 1.5 and mu = 0.5.
      const double eta = beta / (1.0 + 2.0 * alpha * UniformRandom(r));
      mu = 1.0 - (eta - 1.0) / alpha;
      if (UniformRandom(r) >= 0.5 * (mu * mu + 1.0 / eta)) {
        continue;
      }
    }
    mu = std::clamp(mu, -1.0, 1.0);
    // Binding correction: accept with S(x)/Z.
    if (UniformRandom(r) * d.meanZ <= d.S(MomentumTransfer(E, mu))) {
      return mu;
    }
  }
}

double SampleCoherentCosine(const ScatteringData& d, double E, RandomState& r) {
  const double k = 1e3 * E / kHcKevAngstrom;  // x at theta = 180 degrees
  const double tMax = k * k;
  const std::size_t cells = d.coherentBound.size();
  // Cumulative bound up to tMax (the last cell may be partial).
  const double dx = d.dx;
  auto cumulativeAt = [&](double t) {
    const double x = std::sqrt(t);
    std::size_t i = static_cast<std::size_t>(x / dx);
    // Past the table F^2 is zero, so the cumulative stays at its last value; this happens for E
    // above about 0.248 MeV, where k exceeds 20.
    if (i >= cells) {
      return d.coherentCumulative[cells];
    }
    const double t0 = std::pow(static_cast<double>(i) * dx, 2);
    return d.coherentCumulative[i] + d.coherentBound[i] * (t - t0);
  };
  const double total = cumulativeAt(tMax);
  for (;;) {
    const double target = UniformRandom(r) * total;
    // Finds the first cumulative value above target, so the cell holding target is the one before
    // it.
    const auto it =
        std::upper_bound(d.coherentCumulative.begin(), d.coherentCumulative.end(), target);
    std::size_t i = static_cast<std::size_t>(it - d.coherentCumulative.begin());
    i = i == 0 ? 0 : i - 1;
    if (i >= cells) {
      i = cells - 1;
    }
    const double t0 = std::pow(static_cast<double>(i) * dx, 2);
    // Inverts the cumulative inside the cell, where it grows linearly in t. Since mu = 1 - 2t/tMax
    // is linear in t, a flat density in t is flat in mu too.
    double t = t0 + (target - d.coherentCumulative[i]) / d.coherentBound[i];
    if (t > tMax) {
      t = tMax;
    }
    const double mu = std::clamp(1.0 - 2.0 * t / tMax, -1.0, 1.0);
    const double accept = d.F2(std::sqrt(t)) / d.coherentBound[i] * 0.5 * (1.0 + mu * mu);
    if (UniformRandom(r) <= accept) {
      return mu;
    }
  }
}

}  // namespace talmero::lbrf
