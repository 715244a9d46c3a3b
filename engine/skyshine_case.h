// The case record the engine computes: the source (its position and spectrum),
// the structure that collimates it, the air, the overhead shield, the
// receptors (the dose table's rows), the response model and the quadrature
// order. A plain value, filled by any reader (the dialogue, the problem data
// file, a binding); the engine never reads or writes anything else.
//
// The horizontal origin is the source. Each structure is placed by its
// distances from the source, the source and the receptors by their depths
// below the structure's top.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/case_data.h"
#include "core/case_result.h"
#include "core/energy_groups.h"
#include "core/shield_material.h"
#include "physics/line_beam_response.h"

namespace talmero {

// The isotropic point source.
struct PointSource {
  double Hs = 0;  // depth below the structure's top (m)
  Spectrum spectrum;
};

// An open circular silo with the source on its axis.
struct SiloStructure {
  double R = 0;  // inner radius (m)
};
// An infinitely long vertical black wall.
struct WallStructure {
  double R = 0;  // perpendicular distance of the source from the wall (m)
};
// A roofless rectangular building with black walls.
struct BuildingStructure {
  double X1 = 0;  // source to rear wall (m)
  double X2 = 0;  // source to front wall (m)
  double Y1 = 0;  // source to left wall (m)
  double Y2 = 0;  // source to right wall (m)
};
using Structure = std::variant<SiloStructure, WallStructure, BuildingStructure>;

// The receptors of the dose table: row J = 1..rowCount at X = Xd / rowCount * J
// along the structure's normal (the silo: horizontal distance), offset across it.
struct ReceptorRows {
  double Hd = 0;      // depth below the structure's top (m; negative above it)
  double offset = 0;  // across the normal (m): Zd of the wall, Yd of the building; 0 for the silo
  double Xd = 0;      // along the normal at the last row (m)
  std::int32_t rowCount = 1;
};

// The optional slab over the source.
struct OverheadShield {
  ShieldMaterial material = ShieldMaterial::kNone;
  double thickness = 0;  // g/cm^2; 0 without a shield
};

struct SkyshineCase {
  std::string title;  // carried to the writers; the engine does not read it
  PointSource source;
  Structure structure;
  double airDensity = 0;  // g/cm^3
  OverheadShield shield;
  ReceptorRows receptors;
  // The line-beam response (shared, read only: cases may run on several
  // threads with the same model).
  std::shared_ptr<const LineBeamResponse> response;
  std::int32_t gaussOrder = 0;  // of the polar and azimuth rules: 4, 8, 16 or 32
  // When given, every row's direction integral is repeated with the next
  // larger rule (orders 4, 8, 16, 32, then the 32-point rule on 2, 4, 8 ...
  // panels of each direction dimension) until two successive rules agree to
  // this relative tolerance, or the rule of maxDirectionPanels panels is
  // reached: gaussOrder is then the least order used, and each row records
  // the order and panels it ended at, and a warning where it did not agree.
  std::optional<double> directionTolerance;
  std::int32_t maxDirectionPanels = kMaxDirectionPanels;
};

// The engine's case from the classic case record and geometry record (the
// dialogue's and the problem data file's values).
[[nodiscard]] SkyshineCase MakeSkyshineCase(const CaseData& caseData, const CaseGeometry& geometry,
                                            std::shared_ptr<const LineBeamResponse> response);

// The classic geometry record of a case (for the writers), and its geometry kind.
[[nodiscard]] CaseGeometry ClassicGeometry(const SkyshineCase& skyshineCase);
[[nodiscard]] GeometryKind KindOf(const Structure& structure);

}  // namespace talmero
