// The user's site as the Monte Carlo transports it: the structure (silo,
// wall or building) with black or material walls, the overhead slab shield,
// the ground half-space and the air, as a few simple solids in a frame with
// the source at the origin and z up, lengths in cm. The first solid that
// holds a point decides its medium; everything else is air.
#pragma once

#include <vector>

#include "core/case_result.h"

namespace talmero::montecarlo {

// What fills a region. Black absorbs every photon that enters it.
enum class Medium { kAir, kWall, kGround, kShield, kBlack };
inline constexpr int kMediumCount = 4;  // air, wall, ground, shield: the transported ones

struct Solid {
  enum class Shape { kBox, kCylinderShell };
  Shape shape = Shape::kBox;
  double lo[3] = {0, 0, 0};  // box bounds (kBox); z bounds in lo[2], hi[2] for both
  double hi[3] = {0, 0, 0};
  double rIn = 0, rOut = 0;  // radii about the z axis (kCylinderShell)
  Medium medium = Medium::kAir;
};

struct SiteOptions {
  bool bare = false;  // no structure at all: a bare source in the air (or over the ground)
  bool blackWalls = true;
  double wallThickness = 30;  // cm, material walls
  bool ground = false;
  double sourceHeight = 100;  // cm of the source above the ground (the structure's base)
  // cm of the walls' base below the source in infinite air (0: the walls
  // reach down without end); over the ground they stand on it.
  double wallDepth = 0;
  double shieldThickness = 0;  // cm of the transported slab (0: none)
};

struct Site {
  std::vector<Solid> solids;
  bool axiallySymmetric = false;  // about the z axis (silo)

  // The top opening of a building left out of a bare site (x from -x1 to x2,
  // y from -y2 to y1 at height openingTop, cm; openingTop 0: none), so that a
  // source emitting into the escape directions only can emit into those
  // through the opening: the building's escape set without the building.
  double openingX1 = 0, openingX2 = 0, openingY1 = 0, openingY2 = 0, openingTop = 0;

  Medium MediumAt(const double* p) const;
  // Whether the direction u from the source leaves through the opening
  // (always, where there is none).
  bool ThroughOpening(const double* u) const;
  // The distances along the ray p + t u, 0 < t <= tMax, at which it may
  // change medium, in increasing order, appended to `t` (cleared first).
  void Crossings(const double* p, const double* u, double tMax, std::vector<double>& t) const;
};

// The site of a case geometry: the source on the origin, the structure's top
// Hs above it (with `bare`, no structure: only the detector positions count). Walls stand on the
// ground when there is one and, when there is none, end at their base wallDepth below the source or
// reach down without end; the shield lies under the top, across the structure's opening.
Site MakeSite(const CaseGeometry& geometry, const SiteOptions& options);

// The detector of a row at horizontal distance X (m) from the source: its
// position (cm) for the point estimator (the silo's ring at azimuth 0).
void DetectorPosition(const CaseGeometry& geometry, double X, double* p);

}  // namespace talmero::montecarlo
