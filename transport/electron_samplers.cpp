// Multiple-scattering and bremsstrahlung-energy samplers (see the header).
#include "transport/electron_samplers.h"

#include <algorithm>
#include <cmath>

#include "transport/electron_data.h"

namespace talmero::lbrf {

double WentzelMeanDeflection(double A) {
  return A * (2.0 * (1.0 + A) * std::log1p(1.0 / A) - 2.0);
}

double WentzelScreeningForMeanDeflection(double meanDeflection) {
  // The mean grows monotonically from 0 (A -> 0) to 1 (A -> infinity).
  double lo = std::log(1e-14);
  double hi = std::log(1e8);
  // The bracket is about 50.7 wide in ln A, so 44 halvings narrow it to roughly 3e-12, a relative
  // error in A of that order.
  for (int i = 0; i < 44; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (WentzelMeanDeflection(std::exp(mid)) < meanDeflection) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return std::exp(0.5 * (lo + hi));
}

double SampleWentzelCosine(double A, RandomState& r) {
  const double xi = UniformRandom(r);
  // xi = 0 gives a cosine of 1 and xi = 1 gives -1; the clamp catches rounding just outside these
  // ends.
  return std::clamp(1.0 - 2.0 * A * xi / (1.0 + A - xi), -1.0, 1.0);
}

double SampleMultipleScatteringCosine(double transportLengths, RandomState& r) {
  const double mean = std::exp(-transportLengths);
  // Reached beyond about 6.9 transport lengths, where the target deflection is so close to 1 that
  // the screening parameter would become very large.
  if (mean < 1e-3) {
    return 2.0 * UniformRandom(r) - 1.0;
  }
  return SampleWentzelCosine(WentzelScreeningForMeanDeflection(1.0 - mean), r);
}

double SampleBremsstrahlungNumberEnergy(double T, double kc, RandomState& r) {
  const double span = std::log(T / kc);
  for (;;) {
    const double k = kc * std::exp(span * UniformRandom(r));
    // For y between 0 and 1 the shape lies between 8/9 and 4/3, so the ratio is a valid
    // probability and at least two thirds of the proposals are accepted. The log-uniform proposal
    // supplies the 1/k factor.
    if (UniformRandom(r) * (4.0 / 3.0) <= BremsstrahlungShape(k, T)) {
      return k;
    }
  }
}

double SampleBremsstrahlungIntensityEnergy(double T, double kc, RandomState& r) {
  for (;;) {
    const double k = kc + (T - kc) * UniformRandom(r);
    if (UniformRandom(r) * (4.0 / 3.0) <= BremsstrahlungShape(k, T)) {
      return k;
    }
  }
}

}  // namespace talmero::lbrf
