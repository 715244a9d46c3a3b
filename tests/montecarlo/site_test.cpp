// The site's solids: media at chosen points and the crossings of rays
// through the silo wall, the building's walls, the shield and the ground.
#include <gtest/gtest.h>

#include <vector>

#include "montecarlo/site.h"

namespace talmero::montecarlo {
namespace {

TEST(Site, MediaOfTheSiloWithConcreteWallsShieldAndGround) {
  SiteOptions o;
  o.blackWalls = false;
  o.wallThickness = 30;
  o.ground = true;
  o.sourceHeight = 100;
  o.shieldThickness = 10;
  const Site site = MakeSite(SiloGeometry{2.0, -1.0, 2.0, 100.0}, o);
  EXPECT_TRUE(site.axiallySymmetric);
  struct Case {
    double p[3];
    Medium medium;
  };
  const Case kCases[] = {
      {{0, 0, 0}, Medium::kAir},      {{210, 0, 50}, Medium::kWall},
      {{0, 229, 50}, Medium::kWall},  {{0, 231, 50}, Medium::kAir},
      {{210, 0, 201}, Medium::kAir},  {{0, 0, 195}, Medium::kShield},
      {{0, 0, 189}, Medium::kAir},    {{500, 0, -101}, Medium::kGround},
      {{210, 0, -99}, Medium::kWall}, {{0, 0, -99}, Medium::kAir},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.p[0] << " " << c.p[1] << " " << c.p[2]);
    EXPECT_EQ(site.MediumAt(c.p), c.medium);
  }
}

TEST(Site, RayCrossingsOfTheBuildingsFrontWall) {
  SiteOptions o;
  o.blackWalls = false;
  o.wallThickness = 50;
  const Site site = MakeSite(BuildingGeometry{3.0, 0.0, 2.0, 4.0, 2.0, 2.0, 0.0, 10.0}, o);
  EXPECT_FALSE(site.axiallySymmetric);
  const double p[3] = {0, 0, 0};
  const double u[3] = {1, 0, 0};
  std::vector<double> t;
  site.Crossings(p, u, 1000, t);
  // The front wall's faces at 400 and 450 cm are among the crossings, and
  // the medium between them is the wall.
  EXPECT_NE(std::find(t.begin(), t.end(), 400.0), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), 450.0), t.end());
  const double inWall[3] = {425, 0, 0};
  EXPECT_EQ(site.MediumAt(inWall), Medium::kWall);
  const double beyond[3] = {451, 0, 0};
  EXPECT_EQ(site.MediumAt(beyond), Medium::kAir);
}

// A bare building site keeps the building's top opening: directions through
// it escape, those that would meet a wall below its top do not.
TEST(Site, BareBuildingKeepsItsOpeningForTheSourceDirections) {
  SiteOptions o;
  o.bare = true;
  const Site site = MakeSite(BuildingGeometry{1.0, 5.0, 10.0, 20.0, 10.0, 10.0, 0.0, 100.0}, o);
  EXPECT_TRUE(site.solids.empty());
  EXPECT_FALSE(site.axiallySymmetric);  // the opening is not: point detectors
  const double up[3] = {0, 0, 1};
  const double towardsFront[3] = {0.9978, 0, 0.0665};  // reaches x 15 m at the top: through
  const double towardsRear[3] = {-0.9978, 0, 0.0665};  // meets the rear wall (10 m) first
  const double sideways[3] = {0, 0.9999, 0.0141};      // meets a side wall
  EXPECT_TRUE(site.ThroughOpening(up));
  EXPECT_TRUE(site.ThroughOpening(towardsFront));
  EXPECT_FALSE(site.ThroughOpening(towardsRear));
  EXPECT_FALSE(site.ThroughOpening(sideways));
  const Site silo = MakeSite(SiloGeometry{1.0, 1.0, 1.0, 100.0}, o);
  EXPECT_TRUE(silo.ThroughOpening(sideways));
}

// In infinite air the walls end at their base when it is given, and reach
// down without end when it is not.
TEST(Site, WallsEndAtTheirBaseInInfiniteAir) {
  SiteOptions o;
  o.blackWalls = false;
  o.wallThickness = 50;
  const BuildingGeometry building{0.6, 18.0, 14.0, 14.0, 21.0, 21.0, 0.0, 100.0};
  const double aboveBase[3] = {1425, 0, -1790};
  const double belowBase[3] = {1425, 0, -1810};
  const Site endless = MakeSite(building, o);
  EXPECT_EQ(endless.MediumAt(aboveBase), Medium::kWall);
  EXPECT_EQ(endless.MediumAt(belowBase), Medium::kWall);
  o.wallDepth = 1800;
  const Site standing = MakeSite(building, o);
  EXPECT_EQ(standing.MediumAt(aboveBase), Medium::kWall);
  EXPECT_EQ(standing.MediumAt(belowBase), Medium::kAir);
}

}  // namespace
}  // namespace talmero::montecarlo
