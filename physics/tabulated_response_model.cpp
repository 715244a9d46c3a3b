// The tabulated model behind the response interface (see the header).
#include "physics/tabulated_response_model.h"

#include <cstddef>
#include <utility>

#include "physics/lbrf_grid.h"

namespace talmero {

TabulatedResponseModel::TabulatedResponseModel(TabulatedResponseTable table)
    : response_(std::move(table)) {}

std::string TabulatedResponseModel::ModelName() const {
  return std::string(kTabulatedModelName);
}

std::string TabulatedResponseModel::ReportLine() const {
  return std::string(kTabulatedReportLine);
}

bool TabulatedResponseModel::BeyondRange(double x, double rho) const {
  return x * (rho / kLbrfReferenceDensity) > response_.Table().distances.back();
}

double TabulatedResponseModel::Evaluate(double E, double phi, double x, double rho) const {
  return response_.Evaluate(E, phi, x, rho);
}

std::unique_ptr<PlacedAngles>
TabulatedResponseModel::PlaceAngles(std::span<const double> phiDegrees) const {
  auto placed = std::make_unique<TabulatedAngles>();
  placed->nodes.reserve(phiDegrees.size());
  for (const double phi : phiDegrees) {
    placed->nodes.push_back(response_.PrepareAngle(phi));
  }
  return placed;
}

void TabulatedResponseModel::EvaluateNodes(const PlacedAngles& angles, double E, double x,
                                           double rho, std::span<double> response) const {
  const auto& nodes = static_cast<const TabulatedAngles&>(angles).nodes;
  const TabulatedRowGroup row = response_.PrepareRow(E, x, rho);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    response[n] = TabulatedResponse::Evaluate(row, nodes[n]);
  }
}

}  // namespace talmero
