// The dose table of a case: one loop over the receptor rows for every
// structure. Each row is placed (its distance along the normal, the detector's
// azimuth and elevation, the source-detector distance and the warnings), the
// structure lays out the quadrature nodes of the directions it lets out, the
// response model places their angles, and the spectrum-weighted sum of the
// group integrals gives the row's dose. Slab transmissions that are the same
// in every row are formed once, at the first row.
#include "engine/compute_case.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "engine/case_checks.h"
#include "geometry/building/building_row_dose.h"
#include "geometry/building/building_walls.h"
#include "geometry/case_medium.h"
#include "geometry/direction_nodes.h"
#include "geometry/silo/silo_collimation.h"
#include "geometry/silo/silo_row_dose.h"
#include "geometry/wall/wall_edge.h"
#include "geometry/wall/wall_row_dose.h"
#include "physics/composite_gauss_rule.h"
#include "physics/gauss_rule.h"
#include "physics/quadrature_rule.h"

namespace talmero {
namespace {

// Row J of the table as the detector sees the structure.
struct PlacedRow {
  double X = 0;         // along the normal (silo: horizontal distance), m
  double beta = 0;      // detector azimuth from the normal, rad
  double alpha = 0;     // detector elevation seen from the source, rad
  double distance = 0;  // source-detector distance, m
  double dz = 0;        // source depth below the detector, m
};

// The detector offset across the normal (wall, building).
PlacedRow PlaceOffsetRow(const PointSource& source, const ReceptorRows& receptors, std::int32_t J) {
  const double off = receptors.offset;
  PlacedRow row;
  row.X = receptors.Xd / receptors.rowCount * J;
  row.beta = std::atan(off / row.X);
  row.dz = source.Hs - receptors.Hd;
  row.alpha = std::atan(row.dz / std::sqrt(row.X * row.X + off * off));
  row.distance = std::sqrt(row.dz * row.dz + row.X * row.X + off * off);
  return row;
}

// What the rows of one structure share: the placement of a row, the warning
// of a detector inside the structure's shadow, whether the table gives the
// distance along the normal, the edge that decides whether the detector sees
// the source, the layout of the nodes and the normalised sum over them.
struct SiloRows {
  double R, c;
  static constexpr RowWarning kPlacementWarning = RowWarning::kDetectorInsideSilo;
  static constexpr bool kAlongNormal = false;  // the table has no X column
  PlacedRow Place(const PointSource& source, const ReceptorRows& receptors, std::int32_t J) const {
    PlacedRow row;
    row.X = receptors.Xd / receptors.rowCount * J;
    row.dz = source.Hs - receptors.Hd;
    row.alpha = std::atan(row.dz / row.X);
    row.distance = std::sqrt(row.dz * row.dz + row.X * row.X);
    return row;
  }
  double Edge() const {
    return R;
  }
  DirectionNodes Nodes(const QuadratureRule& rule, std::int32_t N, const PlacedRow&) const {
    return MakeSiloNodes(rule, N, c);
  }
  static double Dose(const LineBeamResponse& model, DirectionNodes& nodes,
                     const GroupTransmission& transmission, const GroupAtRow& group) {
    return SiloDoseOverNodes(model, nodes, transmission, group);
  }
};

struct WallRows {
  double Hs, R;
  static constexpr RowWarning kPlacementWarning = RowWarning::kDetectorOnSourceSide;
  static constexpr bool kAlongNormal = true;
  PlacedRow Place(const PointSource& source, const ReceptorRows& receptors, std::int32_t J) const {
    return PlaceOffsetRow(source, receptors, J);
  }
  double Edge() const {
    return R;
  }
  DirectionNodes Nodes(const QuadratureRule& rule, std::int32_t N, const PlacedRow& row) const {
    return MakeWallNodes(rule, N, WallEdge{R, Hs}, row.beta);
  }
  static double Dose(const LineBeamResponse& model, DirectionNodes& nodes,
                     const GroupTransmission& transmission, const GroupAtRow& group) {
    return WallDoseOverNodes(model, nodes, transmission, group);
  }
};

struct BuildingRows {
  BuildingWalls walls;
  static constexpr RowWarning kPlacementWarning = RowWarning::kDetectorInsideBuilding;
  static constexpr bool kAlongNormal = true;
  PlacedRow Place(const PointSource& source, const ReceptorRows& receptors, std::int32_t J) const {
    return PlaceOffsetRow(source, receptors, J);
  }
  double Edge() const {
    return walls.X2;
  }
  DirectionNodes Nodes(const QuadratureRule& rule, std::int32_t N, const PlacedRow& row) const {
    return MakeBuildingNodes(rule, N, walls, SeenBuildingAzimuths(walls, row.beta));
  }
  static double Dose(const LineBeamResponse& model, DirectionNodes& nodes,
                     const GroupTransmission& transmission, const GroupAtRow& group) {
    return BuildingDoseOverNodes(model, nodes, transmission, group);
  }
};

// The rules a converged direction integral steps through, each with twice
// the nodes per direction dimension of the one before: Gauss orders 4, 8, 16
// and 32 (steps 0 to 3), then the 32-point rule on 2, 4, 8 ... equal panels
// of each dimension (steps 4, 5, 6 ...).
constexpr std::int32_t kLastGaussStep = 3;

std::int32_t StepOfOrder(std::int32_t order) {
  return order == 4 ? 0 : order == 8 ? 1 : order == 16 ? 2 : kLastGaussStep;
}

std::int32_t PanelsOfStep(std::int32_t step) {
  return step <= kLastGaussStep ? 1 : 1 << (step - kLastGaussStep);
}

// The dose of rows at each step of the rules: per step the rule and the slab
// transmissions shared by every row (formed from the first row's nodes of
// that step, as the single-order loop forms them). The composite rules form
// only the shared sector's transmissions once: every node's would grow with
// the square of the nodes per dimension.
template <class Rows> class SteppedRowDose {
public:
  SteppedRowDose(const SkyshineCase& c, const Rows& rows, const CaseMedium& medium,
                 TransmittedNodes transmitted)
      : c_(c), rows_(rows), medium_(medium), transmitted_(transmitted) {}

  double Dose(std::int32_t step, const PlacedRow& at) {
    Quadrature& q = QuadratureOf(step);
    const LineBeamResponse& model = *c_.response;
    DirectionNodes nodes = rows_.Nodes(q.Rule(), q.nodesPerDimension, at);
    PlaceNodeAngles(model, at.alpha, nodes);
    return SpectrumWeightedDose(medium_, at.distance, [&](std::int32_t K, const GroupAtRow& group) {
      return Rows::Dose(model, nodes, q.transmission[static_cast<std::size_t>(K)], group);
    });
  }

private:
  struct Quadrature {
    GaussRule gauss;
    CompositeGaussRule composite;  // used where panels > 1
    std::int32_t panels = 0;
    std::int32_t nodesPerDimension = 0;
    CaseTransmission transmission;
    QuadratureRule Rule() const {
      return panels > 1 ? QuadratureRule(composite) : QuadratureRule(gauss);
    }
  };

  Quadrature& QuadratureOf(std::int32_t step) {
    const auto slot = static_cast<std::size_t>(step);
    if (quadrature_.size() <= slot) {
      quadrature_.resize(slot + 1);
    }
    Quadrature& q = quadrature_[slot];
    if (q.panels == 0) {
      q.panels = PanelsOfStep(step);
      if (q.panels > 1) {
        q.composite = MakeCompositeGaussRule(q.panels);
        q.nodesPerDimension = q.composite.order;
      } else {
        MakeGaussRule(4 << step, q.gauss);
        q.nodesPerDimension = q.gauss.order;
      }
      const PlacedRow first = rows_.Place(c_.source, c_.receptors, 1);
      DirectionNodes firstNodes = rows_.Nodes(q.Rule(), q.nodesPerDimension, first);
      PlaceNodeAngles(*c_.response, first.alpha, firstNodes);
      q.transmission = MakeCaseTransmission(
          medium_, firstNodes, q.panels > 1 ? TransmittedNodes::kSharedSector : transmitted_);
    }
    return q;
  }

  const SkyshineCase& c_;
  const Rows& rows_;
  const CaseMedium& medium_;
  TransmittedNodes transmitted_;
  std::vector<Quadrature> quadrature_;
};

// How a row's direction integral ended: the last step's dose, its Gauss
// order and panels, and whether it agreed with the step before it.
struct SteppedDose {
  double dose = 0;
  std::int32_t gaussOrder = 0;
  std::int32_t panels = 1;
  bool converged = false;
};

// Two successive steps agree to the tolerance, relative to the finer one.
bool Agree(double coarser, double finer, double tolerance) {
  return std::fabs(finer - coarser) <= tolerance * std::fabs(finer);
}

// A row's dose with the nodes per dimension doubled from the case's order
// until two successive steps agree to the tolerance, or the composite rule
// of maxPanels panels. The case's order is the least whose dose is kept: an
// order below 32 is compared with the next. Order 32 is compared with the
// coarser orders instead, so that a row converged at 32 costs no composite
// rule: with order 8 first (a sixteenth of its nodes), then, where those
// differ, with order 16 (a quarter). Either difference bounds the error of
// the coarser rule, and so, the rules converging, of order 32. A row that
// agrees with neither goes on with the composite rules.
template <class Rows>
SteppedDose ConvergedRowDose(SteppedRowDose<Rows>& dose, std::int32_t least, double tolerance,
                             std::int32_t maxPanels, const PlacedRow& at) {
  std::int32_t step = StepOfOrder(least);
  double D = dose.Dose(step, at);
  bool converged = false;
  if (step == kLastGaussStep) {
    converged = Agree(dose.Dose(step - 2, at), D, tolerance) ||
                Agree(dose.Dose(step - 1, at), D, tolerance);
  }
  while (!converged && (step < kLastGaussStep || PanelsOfStep(step) < maxPanels)) {
    const double finer = dose.Dose(step + 1, at);
    converged = Agree(D, finer, tolerance);
    D = finer;
    ++step;
  }
  const std::int32_t panels = PanelsOfStep(step);
  return {D, panels > 1 ? 32 : 4 << step, panels, converged};
}

// The rows with each direction integral converged over the steps of the rules.
template <class Rows>
std::vector<DoseRow> ComputeConvergedRows(const SkyshineCase& c, const Rows& rows,
                                          TransmittedNodes transmitted) {
  const LineBeamResponse& model = *c.response;
  const CaseMedium medium{c.source.spectrum, c.airDensity, c.shield.material, c.shield.thickness};
  SteppedRowDose<Rows> dose(c, rows, medium, transmitted);
  std::vector<DoseRow> table;
  table.reserve(static_cast<std::size_t>(c.receptors.rowCount));
  for (std::int32_t J = 1; J <= c.receptors.rowCount; ++J) {
    const PlacedRow at = rows.Place(c.source, c.receptors, J);
    DoseRow& row = table.emplace_back();
    if (at.X < rows.Edge()) {
      row.warnings.push_back(Rows::kPlacementWarning);
    }
    if (at.dz / at.X >= c.source.Hs / rows.Edge()) {
      row.warnings.push_back(RowWarning::kDetectorSeesSource);
    }
    if (model.BeyondRange(at.distance, c.airDensity)) {
      row.warnings.push_back(RowWarning::kBeyondResponseRange);
    }
    row.distance = at.distance;
    row.massDistance = at.distance * c.airDensity * 100;
    // With the source in sight the detector's own direction is among the
    // escaping ones, where the response has its forward peak: composite rules
    // gain little there at many times the cost, and the row ends at order 32.
    const bool seesSource = at.dz / at.X >= c.source.Hs / rows.Edge();
    const SteppedDose stepped = ConvergedRowDose(dose, c.gaussOrder, *c.directionTolerance,
                                                 seesSource ? 1 : c.maxDirectionPanels, at);
    row.dosePerPhoton = stepped.dose;
    row.gaussOrderUsed = stepped.gaussOrder;
    row.directionPanels = stepped.panels;
    if (!stepped.converged) {
      row.warnings.push_back(RowWarning::kDirectionNotConverged);
    }
    if constexpr (Rows::kAlongNormal) {
      row.x = at.X;
    }
  }
  return table;
}

// The rows of the table for one structure. transmitted names the nodes whose
// slab transmissions are the same in every row.
template <class Rows>
std::vector<DoseRow> ComputeRows(const SkyshineCase& c, const Rows& rows,
                                 TransmittedNodes transmitted) {
  if (c.directionTolerance) {
    return ComputeConvergedRows(c, rows, transmitted);
  }
  const LineBeamResponse& model = *c.response;
  const CaseMedium medium{c.source.spectrum, c.airDensity, c.shield.material, c.shield.thickness};
  GaussRule rule;
  MakeGaussRule(c.gaussOrder, rule);
  const double Hs = c.source.Hs;
  std::vector<DoseRow> table;
  table.reserve(static_cast<std::size_t>(c.receptors.rowCount));
  CaseTransmission transmission;
  for (std::int32_t J = 1; J <= c.receptors.rowCount; ++J) {
    const PlacedRow at = rows.Place(c.source, c.receptors, J);
    DoseRow& row = table.emplace_back();
    if (at.X < rows.Edge()) {
      row.warnings.push_back(Rows::kPlacementWarning);
    }
    if (at.dz / at.X >= Hs / rows.Edge()) {
      row.warnings.push_back(RowWarning::kDetectorSeesSource);
    }
    if (model.BeyondRange(at.distance, c.airDensity)) {
      row.warnings.push_back(RowWarning::kBeyondResponseRange);
    }
    DirectionNodes nodes = rows.Nodes(rule, rule.order, at);
    PlaceNodeAngles(model, at.alpha, nodes);
    if (J == 1) {
      transmission = MakeCaseTransmission(medium, nodes, transmitted);
    }
    row.distance = at.distance;
    row.massDistance = at.distance * c.airDensity * 100;
    row.dosePerPhoton =
        SpectrumWeightedDose(medium, at.distance, [&](std::int32_t K, const GroupAtRow& group) {
          return Rows::Dose(model, nodes, transmission[static_cast<std::size_t>(K)], group);
        });
    if constexpr (Rows::kAlongNormal) {
      row.x = at.X;
    }
    row.gaussOrderUsed = c.gaussOrder;
  }
  return table;
}

// Wall and building: with the detector on the normal every row has the same
// nodes, and the slab transmissions of all of them are formed once.
TransmittedNodes OffsetRowsTransmitted(const ReceptorRows& receptors) {
  return SameAzimuthEveryRow(receptors.offset, receptors.Xd, receptors.rowCount)
             ? TransmittedNodes::kEveryNode
             : TransmittedNodes::kSharedSector;
}

}  // namespace

SkyshineResult ComputeCase(const SkyshineCase& skyshineCase, const RunSettings& settings) {
  ValidateCase(skyshineCase, settings);
  const SkyshineCase& c = skyshineCase;
  SkyshineResult result;
  result.used = {c.response->ModelName(), c.response->ReportLine(), settings.quantity, c.gaussOrder,
                 c.gaussOrder};
  const bool airDose = settings.quantity == DoseQuantity::kAirDose;
  if (const auto* silo = std::get_if<SiloStructure>(&c.structure)) {
    const double Hs = c.source.Hs;
    const double Omega = SiloCollimation(Hs, silo->R);
    result.collimationSolidAngle = Omega;
    result.rows = ComputeRows(c, SiloRows{silo->R, SiloConeCosine(Hs, silo->R)},
                              TransmittedNodes::kSharedSector);
    for (DoseRow& row : result.rows) {
      if (airDose) {
        row.exposureR = row.dosePerPhoton * kRoentgenPerRad;
        row.exposureRm2PerSr =
            row.distance * row.distance * row.dosePerPhoton * kRoentgenPerRad / Omega;
      }
    }
    return result;
  }
  if (const auto* wall = std::get_if<WallStructure>(&c.structure)) {
    result.rows =
        ComputeRows(c, WallRows{c.source.Hs, wall->R}, OffsetRowsTransmitted(c.receptors));
  } else {
    const auto& b = std::get<BuildingStructure>(c.structure);
    result.rows = ComputeRows(c, BuildingRows{{b.X1, b.X2, b.Y1, b.Y2, c.source.Hs}},
                              OffsetRowsTransmitted(c.receptors));
  }
  if (airDose) {
    for (DoseRow& row : result.rows) {
      row.exposureR = row.dosePerPhoton * kRoentgenPerRad;
    }
  }
  return result;
}

}  // namespace talmero
