// The ring detectors of the line-beam response: the beam runs along +z from
// the origin, and every point at distance x whose direction makes the angle
// phi with +z sees the same response. A detector (phi, x) is scored at one
// point of its ring, at an azimuth drawn afresh for every scoring event.
#pragma once

#include <cmath>
#include <vector>

namespace talmero::lbrf {

inline constexpr double kPi = 3.14159265358979323846;

struct RingDetectors {
  std::vector<double> anglesDeg;    // phi, degrees
  std::vector<double> distancesCm;  // x, cm, increasing
  // Per detector, index a * distances + k: axial and radial coordinate (cm)
  // and the squared averaging radius: collisions closer than it to the ring's
  // circle score as if at that distance.
  std::vector<double> axial, radial, sphereRadius2;
  std::size_t Count() const {
    return anglesDeg.size() * distancesCm.size();
  }
  std::size_t Index(std::size_t a, std::size_t k) const {
    return a * distancesCm.size() + k;
  }
};

// Averaging radius: sphereFraction * x.
inline RingDetectors MakeRingDetectors(const std::vector<double>& anglesDeg,
                                       const std::vector<double>& distancesM,
                                       double sphereFraction) {
  RingDetectors d;
  d.anglesDeg = anglesDeg;
  for (double x : distancesM) {
    d.distancesCm.push_back(100.0 * x);
  }
  d.axial.resize(d.Count());
  d.radial.resize(d.Count());
  d.sphereRadius2.resize(d.Count());
  for (std::size_t a = 0; a < anglesDeg.size(); ++a) {
    const double phi = anglesDeg[a] * kPi / 180.0;
    for (std::size_t k = 0; k < d.distancesCm.size(); ++k) {
      const double x = d.distancesCm[k];
      const std::size_t i = d.Index(a, k);
      d.axial[i] = x * std::cos(phi);
      d.radial[i] = x * std::sin(phi);
      const double r = x * sphereFraction;
      d.sphereRadius2[i] = r * r;
    }
  }
  return d;
}

}  // namespace talmero::lbrf
