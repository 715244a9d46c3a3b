// The infinitely long black wall as its direction integration sees it.
#pragma once

namespace talmero {

// The wall as the integration sees it, in metres.
struct WallEdge {
  double R = 0;   // perpendicular distance of the source from the wall
  double Hs = 0;  // depth of the source below the wall top
};

}  // namespace talmero
