// The tabulated model behind the response interface (see the header).
#include "physics/tabulated_response_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

namespace {

// TabulatedResponse::Evaluate where every angle node of the row has a value:
// the same products summed in the same order, without asking each node's
// stencil whether its nodes are defined (the four-point stencil written out).
double EvaluateDefined(const TabulatedRowGroup& row, const NodeStencil& s) {
  const double* lnR = row.L.data() + s.first;
  if (s.count == 4) {
    double L = 0.0;
    L += s.w[0] * lnR[0];
    L += s.w[1] * lnR[1];
    L += s.w[2] * lnR[2];
    L += s.w[3] * lnR[3];
    return row.rr * std::exp(L);
  }
  double L = 0.0;
  for (std::int32_t k = 0; k < s.count; ++k) {
    L += s.w[static_cast<std::size_t>(k)] * lnR[k];
  }
  return s.count == 0 ? 0.0 : row.rr * std::exp(L);
}

}  // namespace

void TabulatedResponseModel::EvaluateNodes(const PlacedAngles& angles, double E, double x,
                                           double rho, std::span<double> response) const {
  const auto& nodes = static_cast<const TabulatedAngles&>(angles).nodes;
  const TabulatedRowGroup row = response_.PrepareRow(E, x, rho);
  if (std::all_of(row.defined.begin(), row.defined.end(), [](char d) { return d != 0; })) {
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      response[n] = EvaluateDefined(row, nodes[n].angle);
    }
    return;
  }
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    response[n] = TabulatedResponse::Evaluate(row, nodes[n]);
  }
}

}  // namespace talmero
