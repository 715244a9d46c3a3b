// The once-scattered adjoint flux, by quadrature along the backward ray: at
// distance r from the adjoint point source and direction cosine cos(theta) to
// the outward radius it is the once-scattered line-beam response of a beam at
// angle theta to a detector at distance r (reciprocity), for a detector whose
// response per unit fluence is f(E). It never touches the discrete mesh; its
// Legendre moments on a coarse radial grid feed the twice-collided source.
#pragma once

#include <functional>
#include <vector>

#include "transport/physics_tables.h"

namespace talmero::lbrf::adjoint {

// Response per unit fluence (detector units per photon/cm^2) at energy E (MeV).
using FluenceResponse = std::function<double(double)>;

// Absorbed dose in air: E (mu_en/rho)(E) 1.602e-8 rad per photon/cm^2, as the Monte Carlo scores
// it.
FluenceResponse AirDoseResponse(const PhysicsTables& t);

// Coherent plus incoherent once-scattered flux (response units) at energy E
// (MeV), angle theta (rad) to the outward radius, distance r (cm); the
// quadrature of the Monte Carlo's first-collision part with a general response.
double OnceScatteredFlux(const PhysicsTables& t, const FluenceResponse& f, double E, double theta,
                         double r, int panelsPerSide = 40);

// Legendre moments phi_l = 2 pi integral P_l(mu) phi(mu) dmu of the
// once-scattered flux at the energy nodes on a radial grid.
struct OnceCollidedMoments {
  std::vector<double> radius;  // cm
  int order = 0;
  // value[(node * radius.size() + k) * (order + 1) + l]
  std::vector<double> value;
};

struct OnceCollidedOptions {
  int order = 63;
  double innermost = 1.0;  // cm
  double outermost = 8e5;  // cm
  int radiiPerDecade = 12;
  int panelsPerSide = 10;  // of each ray quadrature
  double directionPanel =
      0;  // rad: widest panel of the direction quadrature; 0: 2 pi / (order + 1)
  int threads = 1;
};

OnceCollidedMoments ComputeOnceCollidedMoments(const PhysicsTables& t, const FluenceResponse& f,
                                               const std::vector<double>& nodes,
                                               const OnceCollidedOptions& o);

}  // namespace talmero::lbrf::adjoint
