// The engine's case record to and from the classic case and geometry records:
// the source's depth, the structure's distances from the source and the
// receptors' placement are the same values under their dialogue names.
#include "engine/skyshine_case.h"

#include <type_traits>
#include <utility>

#include "engine/case_checks.h"

namespace talmero {
namespace {

// Flattens a classic geometry record into source depth, structure and receptor rows, and builds
// the engine's case from these and the case data. The way back rebuilds the geometry record alone,
// without title, spectrum, shield or row count. Both directions choose by the variant's type with
// the building as the final else, so a further alternative needs its own branch ahead of it.
struct PlacedGeometry {
  double Hs = 0;
  Structure structure;
  ReceptorRows receptors;
};

PlacedGeometry PlaceGeometry(const CaseGeometry& geometry) {
  return std::visit(
      [](const auto& g) -> PlacedGeometry {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, SiloGeometry>) {
          // The row count of 1, here and in the other branches, is provisional until
          // MakeSkyshineCase sets it.
          return {g.Hs, SiloStructure{g.R}, ReceptorRows{g.Hd, 0.0, g.Xd, 1}};
        } else if constexpr (std::is_same_v<G, WallGeometry>) {
          return {g.Hs, WallStructure{g.R}, ReceptorRows{g.Hd, g.Zd, g.Xd, 1}};
        } else {
          return {g.Hs, BuildingStructure{g.X1, g.X2, g.Y1, g.Y2},
                  ReceptorRows{g.Hd, g.Yd, g.Xd, 1}};
        }
      },
      geometry);
}

}  // namespace

SkyshineCase MakeSkyshineCase(const CaseData& caseData, const CaseGeometry& geometry,
                              std::shared_ptr<const LineBeamResponse> response) {
  PlacedGeometry placed = PlaceGeometry(geometry);
  SkyshineCase c;
  c.title = caseData.title;
  c.source.Hs = placed.Hs;
  c.source.spectrum = caseData.spectrum;
  c.structure = placed.structure;
  c.airDensity = caseData.airDensity;
  c.shield = {caseData.shieldMaterial, caseData.shieldThickness};
  c.receptors = placed.receptors;
  // Must come after the copy of the receptors, which would put the count back to 1.
  c.receptors.rowCount = TableRowCount(caseData.intermediateDistances);
  c.response = std::move(response);
  c.gaussOrder = caseData.gaussOrder;
  // directionTolerance is still empty here, so a caller wanting refinement sets it on the returned
  // case.
  return c;
}

CaseGeometry ClassicGeometry(const SkyshineCase& skyshineCase) {
  const double Hs = skyshineCase.source.Hs;
  const ReceptorRows& r = skyshineCase.receptors;
  return std::visit(
      [&](const auto& s) -> CaseGeometry {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, SiloStructure>) {
          // The offset is not passed on for the silo, so a nonzero one would be lost.
          return SiloGeometry{Hs, r.Hd, s.R, r.Xd};
        } else if constexpr (std::is_same_v<S, WallStructure>) {
          return WallGeometry{Hs, r.Hd, s.R, r.offset, r.Xd};
        } else {
          return BuildingGeometry{Hs, r.Hd, s.X1, s.X2, s.Y1, s.Y2, r.offset, r.Xd};
        }
      },
      skyshineCase.structure);
}

GeometryKind KindOf(const Structure& structure) {
  // The indices follow the order of the alternatives in Structure; reordering them there would
  // still compile but return the wrong kind.
  switch (structure.index()) {
  case 0:
    return GeometryKind::kSilo;
  case 1:
    return GeometryKind::kWall;
  default:
    return GeometryKind::kBuilding;
  }
}

}  // namespace talmero
