// The rectangular building as its direction integration sees it: the walls
// around the source, and the building seen from a row's detector.
#pragma once

#include <array>

namespace talmero {

// Perpendicular distances from the source to the four walls (m) and the
// source's depth Hs below the wall tops (m).
struct BuildingWalls {
  double X1 = 0;  // rear
  double X2 = 0;  // front
  double Y1 = 0;  // left
  double Y2 = 0;  // right
  double Hs = 0;
};

// The building seen from a row's detector: the corner azimuths c1..c5 from
// the detector's half-plane (front-left, rear-left, rear-right, front-right,
// front-right one turn earlier) and the detector azimuth beta from the
// front-wall normal (rad).
struct BuildingAzimuths {
  std::array<double, 5> corners{};
  double beta = 0;
};

}  // namespace talmero
