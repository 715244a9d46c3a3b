// The three-parameter model behind the response interface: the point
// evaluation is EvaluateLbrf, the split one LbrfRowGroup / LbrfNodeAngle.
#include "physics/three_parameter_response.h"

#include <cstddef>

#include "physics/lbrf.h"
#include "physics/lbrf_grid.h"

namespace talmero {

// The tables are copied into one shared const object, so the model keeps working after the
// caller's tables are gone. The quantity is stored as given and not compared with the tables, so
// the caller must pass the pair that belongs together.
ThreeParameterResponse::ThreeParameterResponse(const LbrfTables& tables, DoseQuantity quantity)
    : tables_(std::make_shared<const LbrfTables>(tables)), quantity_(quantity) {}

std::string ThreeParameterResponse::ModelName() const {
  return std::string(kThreeParameterModelName);
}

std::string ThreeParameterResponse::ReportLine() const {
  return std::string(kThreeParameterReportLine);
}

// The comparison is strict, so a scaled distance equal to the limit is still in range. At half the
// reference density, x = 1000 m counts as 500 m.
bool ThreeParameterResponse::BeyondRange(double x, double rho) const {
  // The scaled distance as the evaluation forms it.
  return x * (rho / kLbrfReferenceDensity) > kLbrfLargestScaledDistance;
}

double ThreeParameterResponse::Evaluate(double E, double phi, double x, double rho) const {
  return EvaluateLbrf(*tables_, E, phi, x, rho);
}

std::unique_ptr<PlacedAngles>
ThreeParameterResponse::PlaceAngles(std::span<const double> phiDegrees) const {
  auto placed = std::make_unique<ThreeParameterAngles>();
  placed->nodes.reserve(phiDegrees.size());
  for (const double phi : phiDegrees) {
    placed->nodes.push_back(MakeLbrfNodeAngle(phi));
  }
  return placed;
}

void ThreeParameterResponse::EvaluateNodes(const PlacedAngles& angles, double E, double x,
                                           double rho, std::span<double> response) const {
  // The cast is unchecked: the angles must come from this class's PlaceAngles, not from another
  // model's.
  const auto& nodes = static_cast<const ThreeParameterAngles&>(angles).nodes;
  const LbrfRowGroup row = MakeLbrfRowGroup(*tables_, E, x, rho);
  // Writes one value per placed angle, in their order, so the span needs at least that many
  // elements.
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    response[n] = EvaluateLbrfNode(row, nodes[n]);
  }
}

}  // namespace talmero
