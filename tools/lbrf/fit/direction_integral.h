// Integrals of a line-beam response over the directions a source emits into,
// as dose terms: an isotropic point source, and an upward cone about the
// vertical (a silo's collimation) with the detector level with the source.
// Both reduce to one integral over the beam-to-detector angle phi with a
// weight: a direction at angle phi from the horizontal source-to-detector line
// lies in the cone of half-angle T on the arc of azimuth |psi| <= psi0(phi)
// about that line, cos psi0 = cos T / sin phi, so that
//   (1/4 pi) integral_cone R dOmega = integral R(phi) sin(phi) psi0(phi) / (2 pi) dphi
// (psi0 = pi for the point source).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace talmero::lbrf {

// A source's emission: every direction (point source), or the directions
// within halfAngle degrees of the upward vertical.
struct SourceGeometry {
  bool cone = false;
  double halfAngle = 180.0;  // degrees; 180 for the point source
  std::string name;
};

[[nodiscard]] SourceGeometry PointSource();
[[nodiscard]] SourceGeometry UpwardCone(double halfAngleDegrees);

// The weight w(phi) of the integral above (phi in degrees, w per radian).
[[nodiscard]] double DirectionWeight(const SourceGeometry& geometry, double phiDegrees);

// (1/4 pi) times the integral of R over the geometry's directions, R a
// function of phi in degrees. `breakpoints` (degrees) are the angles where R
// has kinks (grid angles of piecewise interpolation): the rule integrates
// between them and the cone's edges, with the edge's square-root behaviour
// taken out by a change of variable.
[[nodiscard]] double IntegrateOverDirections(const std::function<double(double)>& R,
                                             const SourceGeometry& geometry,
                                             const std::vector<double>& breakpoints);

}  // namespace talmero::lbrf
