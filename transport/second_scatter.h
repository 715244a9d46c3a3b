// The twice-scattered line-beam response by deterministic quadrature, an
// independent check of the Monte Carlo at short range. The second scattering
// point q is written from the detector point P as q = P + L w (w a direction,
// L >= 0), so that the 1/L^2 of the last flight cancels against the volume
// element; the once-scattered photons reaching q come from the beam depths s
// written through their scattering angle theta1 as for R1 (s = z - rho
// cot(theta1), t = rho / sin(theta1), ds / t^2 = dtheta1 / rho, rho and z the
// coordinates of q about the beam):
//   R2 = integral dw integral dL (1/rho) integral_{theta_q}^{pi} dtheta1
//        exp(-mu0 s) sum_c1 mu_c1(E0) p_c1(cos theta1) / (2 pi) exp(-mu(E1) t)
//        sum_c2 mu_c2(E1) p_c2(cos theta2) / (2 pi) exp(-mu(E2) L) D(E2),
// with cos theta2 the cosine between the photon's direction at q and -w, the
// channels coherent and incoherent, and D the dose per unit fluence. The
// directions w take the axis normal to the plane of the beam and P as their
// pole, graded towards that plane, where the rays from P cross the beam and
// 1/rho leaves a logarithmic singularity.
#pragma once

#include "transport/physics_tables.h"

namespace talmero::lbrf {

struct SecondScatterQuadrature {
  int poleCosinePanels = 14;  // geometric towards the plane of the beam and P
  int azimuthPanels = 32;
  int distancePanels = 40;     // geometric in L from 1e-3 x to 40 mean free paths
  int anglePanelsPerSide = 8;  // theta1, graded towards both ends as for R1
  int kinkPanels = 8;          // geometric azimuth panels on either side of each kink
};

// R2 in rad per photon emitted along the beam: energy E (MeV), beam angle phi
// (degrees), distance x (cm). Each panel takes the 4-point Gauss-Legendre rule.
double SecondScatterResponse(const PhysicsTables& t, double E, double phiDeg, double xCm,
                             const SecondScatterQuadrature& q = SecondScatterQuadrature{});

}  // namespace talmero::lbrf
