// The once-scattered line-beam response by deterministic quadrature along
// the beam: the first collision at depth s has density mu_t exp(-mu_t s), and
// it scatters into the direction of the detector with the channel densities
// of the transport. With the scattering angle theta as the variable,
// s = x cos(phi) - h cot(theta) and L = h / sin(theta) (h = x sin(phi)), so
// that ds / L^2 = dtheta / h and the 1/L^2 peak where the beam passes the
// detector disappears:
//   R1 = (1/h) integral_phi^pi exp(-mu_t s) sum_c mu_c p_c(cos theta) / (2 pi)
//        exp(-mu_t(E'_c) L) E'_c (mu_en/rho)(E'_c) 1.602e-8 dtheta.
#pragma once

#include "transport/physics_tables.h"

namespace talmero::lbrf {

// R1 in rad per photon emitted along the beam: energy E (MeV), beam angle phi
// (degrees), distance x (cm). `panelsPerSide` sets the grading of the
// composite 8-point Gauss-Legendre rule towards both ends of [phi, pi].
double FirstCollisionResponse(const PhysicsTables& t, double E, double phiDeg, double xCm,
                              int panelsPerSide = 40);

// The uncollided annihilation photons of the first collision, by the same
// quadrature: the pair production density mu_pair exp(-mu_t s) along the beam
// emits two 0.511 MeV photons isotropically,
//   R_ann = (1/h) integral_phi^pi exp(-mu_t s) 2 mu_pair / (4 pi)
//           exp(-mu_t(0.511) L) 0.511 (mu_en/rho)(0.511) 1.602e-8 dtheta.
double FirstCollisionAnnihilationResponse(const PhysicsTables& t, double E, double phiDeg,
                                          double xCm, int panelsPerSide = 40);

}  // namespace talmero::lbrf
