// The tabulated line-beam response as the second implementation of
// LineBeamResponse: the evaluation of TabulatedResponse over a set made from
// the adjoint solution, behind the same interface as the three-parameter form.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "physics/line_beam_response.h"
#include "physics/tabulated_response.h"

namespace talmero {

// The node angles placed on the set's angle nodes.
class TabulatedAngles final : public PlacedAngles {
public:
  std::vector<TabulatedNodeAngle> nodes;
  [[nodiscard]] std::size_t size() const override {
    return nodes.size();
  }
};

class TabulatedResponseModel final : public LineBeamResponse {
public:
  explicit TabulatedResponseModel(TabulatedResponseTable table);

  [[nodiscard]] std::string ModelName() const override;
  [[nodiscard]] std::string ReportLine() const override;
  [[nodiscard]] DoseQuantity Quantity() const override {
    return response_.Table().quantity;
  }
  // Beyond the set's last distance (x' = x rho / 0.0012).
  [[nodiscard]] bool BeyondRange(double x, double rho) const override;
  [[nodiscard]] double Evaluate(double E, double phi, double x, double rho) const override;
  [[nodiscard]] std::unique_ptr<PlacedAngles>
  PlaceAngles(std::span<const double> phiDegrees) const override;
  void EvaluateNodes(const PlacedAngles& angles, double E, double x, double rho,
                     std::span<double> response) const override;

  [[nodiscard]] const TabulatedResponse& Response() const {
    return response_;
  }

private:
  TabulatedResponse response_;
};

// The model's name and report line.
inline constexpr std::string_view kTabulatedModelName = "tabulated";
inline constexpr std::string_view kTabulatedReportLine = "  Tabulated LBRF used ";

}  // namespace talmero
