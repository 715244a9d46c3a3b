// Where a next-event score on a ring detector points, and the factor that
// stands for 1/L^2 there.
//
// The ring is the circle of radius R at height Z about the beam axis (+z);
// every point of it sees the same response, so a collision at q scores the
// ring mean of kernel / L^2. Far from the circle, where 1/L^2 varies little
// around the ring, the scored point is at one azimuth shared by the whole
// collision and the factor is 1/L^2. Near it the azimuth is drawn in
// proportion to 1/L^2 and the factor is the exact ring mean
// g(q) = 1/sqrt(d^2 (d^2 + 4 rho R)) (d the distance of q from the circle, rho
// that of q from the axis), which leaves a logarithmic singularity of the
// variance on the circle. Inside the averaging tube (d below the averaging
// radius a) the factor is the mean of g over the tube, so that a collision
// density that is even across the tube gets its whole expected score: the
// tube keeps the variance finite without losing the part of the response
// that comes from inside it (the score at d = a would keep only about half).
// A collision in the tube scores from a point of the tube drawn in proportion
// to g, so that the attenuation and the angular density are averaged over the
// tube with the same weight as 1/L^2.
#pragma once

#include "transport/random.h"

namespace talmero::lbrf {

// A collision point and the quantities every ring shares for it.
struct RingQuery {
  const double* q = nullptr;            // collision point, cm
  double rho = 0;                       // distance from the axis
  double azimuth = 0;                   // of q about the axis
  double cosShared = 1, sinShared = 0;  // the collision's shared azimuth
};

RingQuery MakeRingQuery(const double* q, RandomState& r);

struct RingPoint {
  double shift[3] = {0, 0, 0};  // from q to where the score is taken from (0 outside the tube)
  double v[3] = {0, 0, 0};      // from there to the scored point of the ring
  double L2 = 0;                // |v|^2
  double g = 0;                 // the factor that stands for 1/L^2
};

// Minimum squared distance of the query point from the circle (R, Z).
double RingDistance2(const RingQuery& query, double R, double Z);

// The scored point of ring (R, Z) for the query, with averaging radius^2 a2;
// d2 is RingDistance2(query, R, Z).
RingPoint ScoredRingPoint(const RingQuery& query, double R, double Z, double d2, double a2,
                          RandomState& r);

// Mean over the points within `tubeRadius` of a circle of radius
// `ringRadius` of the ring mean of 1/L^2 (3 / a^2 for a point, about
// 1 / (a R) for a thin tube).
double TubeMeanInverseSquare(double ringRadius, double tubeRadius);

}  // namespace talmero::lbrf
