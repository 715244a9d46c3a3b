// Samplers of the condensed-history electron track: the multiple-scattering
// deflection of one step and the energy of a bremsstrahlung photon. Each takes
// the random state explicitly and names its method.
#pragma once

#include "transport/random.h"

namespace talmero::lbrf {

// Screening parameter A of the Wentzel distribution
//   p(mu) = 2 A (1 + A) / (1 - mu + 2 A)^2 on [-1, 1]
// whose mean of 1 - mu is `meanDeflection` (0 < meanDeflection < 1), by
// bisection in ln A of the mean A (2 (1 + A) ln(1 + 1/A) - 2).
double WentzelScreeningForMeanDeflection(double meanDeflection);
double WentzelMeanDeflection(double A);

// Cosine drawn from the Wentzel distribution of parameter A, by inversion of
// its cumulative: 1 - mu = 2 A xi / (1 + A - xi).
double SampleWentzelCosine(double A, RandomState& r);

// Multiple-scattering deflection cosine over a path of `transportLengths`
// transport mean free paths: the Wentzel model distribution whose first moment
// is the Goudsmit-Saunderson one, <mu> = exp(-s / lambda_1) (Fernandez-Varea,
// Mayol, Baro and Salvat, Nucl. Instrum. Meth. B 73 (1993) 447); isotropic
// beyond <mu> = 0.001.
double SampleMultipleScatteringCosine(double transportLengths, RandomState& r);

// Energy of a bremsstrahlung photon of an electron of kinetic energy T, above
// the photon cut kc: from the number spectrum shape(k) / k on [kc, T] (log-uniform
// proposal, rejection by shape / (4/3)), or from the intensity spectrum shape(k)
// (uniform proposal, the same rejection). Both need T > kc.
double SampleBremsstrahlungNumberEnergy(double T, double kc, RandomState& r);
double SampleBremsstrahlungIntensityEnergy(double T, double kc, RandomState& r);

}  // namespace talmero::lbrf
