// Media and ray crossings of the site's solids (see the header).
#include "montecarlo/site.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talmero::montecarlo {
namespace {

// Marks a bound without end. Inside accepts it as an ordinary limit and AddPlane drops it, so an
// unbounded side never yields a crossing.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Lower bounds are included and upper ones left out, so a point on a face shared by two touching
// solids belongs to just one of them: at z = base it is in the wall, not in the ground below.
bool Inside(const Solid& s, const double* p) {
  if (!(p[2] >= s.lo[2] && p[2] < s.hi[2])) {
    return false;
  }
  if (s.shape == Solid::Shape::kCylinderShell) {
    const double r2 = p[0] * p[0] + p[1] * p[1];
    return r2 >= s.rIn * s.rIn && r2 < s.rOut * s.rOut;
  }
  return p[0] >= s.lo[0] && p[0] < s.hi[0] && p[1] >= s.lo[1] && p[1] < s.hi[1];
}

// Appends the distance to one axis-aligned plane: from p = 0 with u = 0.5, a plane at 30 gives 60.
// A ray parallel to the plane gives none, and neither does a start exactly on it (d = 0).
void AddPlane(double p, double u, double plane, double tMax, std::vector<double>& t) {
  if (u == 0 || !std::isfinite(plane)) {
    return;
  }
  const double d = (plane - p) / u;
  if (d > 0 && d <= tMax) {
    t.push_back(d);
  }
}

// Solves a d^2 + 2 b d + c = 0 for the horizontal distance r from the axis. From the origin along
// (0.6, 0, 0.8) with r = 30: a = 0.36, b = 0, c = -900, s = 18, so d = -50 and 50, and only 50 is
// kept.
void AddCylinder(const double* p, const double* u, double r, double tMax, std::vector<double>& t) {
  const double a = u[0] * u[0] + u[1] * u[1];
  // A vertical ray never crosses the side and would divide by zero; radius 0 is the inner radius
  // of the silo's lid, which has no inner surface.
  if (a <= 0 || r <= 0) {
    return;
  }
  const double b = p[0] * u[0] + p[1] * u[1];
  const double c = p[0] * p[0] + p[1] * p[1] - r * r;
  const double disc = b * b - a * c;
  if (disc < 0) {
    return;
  }
  const double s = std::sqrt(disc);
  for (double d : {(-b - s) / a, (-b + s) / a}) {
    if (d > 0 && d <= tMax) {
      t.push_back(d);
    }
  }
}

Solid Box(double x0, double x1, double y0, double y1, double z0, double z1, Medium m) {
  Solid s;
  s.lo[0] = x0;
  s.hi[0] = x1;
  s.lo[1] = y0;
  s.hi[1] = y1;
  s.lo[2] = z0;
  s.hi[2] = z1;
  s.medium = m;
  return s;
}

}  // namespace

Medium Site::MediumAt(const double* p) const {
  for (const Solid& s : solids) {
    if (Inside(s, p)) {
      return s.medium;
    }
  }
  return Medium::kAir;
}

// Extends u to the plane z = openingTop and tests the point there. With openingTop 500 and u =
// (0.6, 0, 0.8), t = 625 and x = 375, which passes only if openingX2 exceeds 375.
bool Site::ThroughOpening(const double* u) const {
  if (openingTop <= 0) {
    return true;
  }
  if (u[2] <= 0) {
    return false;
  }
  const double t = openingTop / u[2];
  const double x = t * u[0], y = t * u[1];
  return x > -openingX1 && x < openingX2 && y > -openingY2 && y < openingY1;
}

// Faces count as endless planes and full cylinders, so some distances lie outside the solid and
// change nothing, and equal ones may repeat. Callers must look up the medium between crossings
// rather than toggle it at each.
void Site::Crossings(const double* p, const double* u, double tMax, std::vector<double>& t) const {
  t.clear();
  for (const Solid& s : solids) {
    AddPlane(p[2], u[2], s.lo[2], tMax, t);
    AddPlane(p[2], u[2], s.hi[2], tMax, t);
    if (s.shape == Solid::Shape::kCylinderShell) {
      AddCylinder(p, u, s.rIn, tMax, t);
      AddCylinder(p, u, s.rOut, tMax, t);
    } else {
      for (int c = 0; c < 2; ++c) {
        AddPlane(p[c], u[c], s.lo[c], tMax, t);
        AddPlane(p[c], u[c], s.hi[c], tMax, t);
      }
    }
  }
  // Distances arrive solid by solid; TracePath sums successive intervals and Fly takes the first
  // one ahead, so both depend on this order.
  std::sort(t.begin(), t.end());
}

Site MakeSite(const CaseGeometry& geometry, const SiteOptions& options) {
  Site site;
  const Medium wall = options.blackWalls ? Medium::kBlack : Medium::kWall;
  const double t = options.blackWalls ? 0.0 : options.wallThickness;
  // The ground takes precedence: with sourceHeight 100 and wallDepth 50 the base is at -100.
  const double base = options.ground          ? -options.sourceHeight
                      : options.wallDepth > 0 ? -options.wallDepth
                                              : -kInf;
  const double ts = options.shieldThickness;
  if (options.bare) {
    // The bare site is symmetric about the vertical, unless a building's
    // opening bounds the source's directions.
    site.axiallySymmetric = true;
    // Geometry lengths are in metres, hence the factor 100. For the other geometries openingTop
    // stays 0, which lets every direction through.
    if (const auto* b = std::get_if<BuildingGeometry>(&geometry)) {
      site.axiallySymmetric = false;
      site.openingX1 = 100.0 * b->X1;
      site.openingX2 = 100.0 * b->X2;
      site.openingY1 = 100.0 * b->Y1;
      site.openingY2 = 100.0 * b->Y2;
      site.openingTop = 100.0 * b->Hs;
    }
  } else if (const auto* silo = std::get_if<SiloGeometry>(&geometry)) {
    const double top = 100.0 * silo->Hs;
    const double R = 100.0 * silo->R;
    Solid shell;
    shell.shape = Solid::Shape::kCylinderShell;
    shell.rIn = R;
    // A black wall is a shell of any thickness: photons die on entering it.
    shell.rOut = R + (options.blackWalls ? 1.0 : t);
    shell.lo[2] = base;
    shell.hi[2] = top;
    shell.medium = wall;
    site.solids.push_back(shell);
    if (ts > 0) {
      Solid lid;
      lid.shape = Solid::Shape::kCylinderShell;
      // Inner radius 0 makes the shell a full disc that fills the silo up to the wall's inner
      // face.
      lid.rIn = 0;
      lid.rOut = R;
      lid.lo[2] = top - ts;
      lid.hi[2] = top;
      lid.medium = Medium::kShield;
      site.solids.push_back(lid);
    }
    // Lets the tracker score on detector rings instead of single points, so every solid added here
    // must be symmetric about the z axis.
    site.axiallySymmetric = true;
  } else if (const auto* w = std::get_if<WallGeometry>(&geometry)) {
    const double top = 100.0 * w->Hs;
    const double R = 100.0 * w->R;
    // The wall is a slab endless in y, its near face at distance R from the source.
    site.solids.push_back(Box(R, R + (options.blackWalls ? 1.0 : t), -kInf, kInf, base, top, wall));
    if (ts > 0) {
      site.solids.push_back(Box(-kInf, R, -kInf, kInf, top - ts, top, Medium::kShield));
    }
  } else {
    const auto& b = std::get<BuildingGeometry>(geometry);
    const double top = 100.0 * b.Hs;
    const double x1 = 100.0 * b.X1, x2 = 100.0 * b.X2, y1 = 100.0 * b.Y1, y2 = 100.0 * b.Y2;
    const double d = options.blackWalls ? 1.0 : t;
    // Front and rear run d past the side walls to close the corners, while left and right fit
    // between them, so no two walls overlap.
    site.solids.push_back(Box(x2, x2 + d, -y2 - d, y1 + d, base, top, wall));    // front
    site.solids.push_back(Box(-x1 - d, -x1, -y2 - d, y1 + d, base, top, wall));  // rear
    site.solids.push_back(Box(-x1, x2, y1, y1 + d, base, top, wall));            // left
    site.solids.push_back(Box(-x1, x2, -y2 - d, -y2, base, top, wall));          // right
    if (ts > 0) {
      site.solids.push_back(Box(-x1, x2, -y2, y1, top - ts, top, Medium::kShield));
    }
  }
  // The ground's top is the walls' base, so the two touch without overlapping; being endless
  // sideways, it keeps a silo's axial symmetry.
  if (options.ground) {
    site.solids.push_back(Box(-kInf, kInf, -kInf, kInf, -kInf, base, Medium::kGround));
  }
  return site;
}

// Heights are taken from the source: Hs = 5 and Hd = 2 give z = 300, and an Hd larger than Hs puts
// the detector below the source.
void DetectorPosition(const CaseGeometry& geometry, double X, double* p) {
  std::visit(
      [&](const auto& g) {
        p[0] = 100.0 * X;
        p[1] = 0;
        p[2] = 100.0 * (g.Hs - g.Hd);
      },
      geometry);
  // Replaces the zero y set above, so it has to come after the visit; a silo keeps y = 0.
  if (const auto* w = std::get_if<WallGeometry>(&geometry)) {
    p[1] = 100.0 * w->Zd;
  } else if (const auto* b = std::get_if<BuildingGeometry>(&geometry)) {
    p[1] = 100.0 * b->Yd;
  }
}

}  // namespace talmero::montecarlo
