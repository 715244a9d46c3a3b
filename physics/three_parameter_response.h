// The line-beam response from its three-parameter approximation (the fitted
// coefficients of LOWGAM.DAT and HIGHGAM.DAT), as the first implementation of
// LineBeamResponse: its evaluations are those of EvaluateLbrf and of the split
// LbrfRowGroup / LbrfNodeAngle form, bit for bit.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dose_quantity.h"
#include "physics/lbrf_row.h"
#include "physics/lbrf_tables.h"
#include "physics/line_beam_response.h"

namespace talmero {

// The node angles placed on both coefficient sets' angle grids.
class ThreeParameterAngles final : public PlacedAngles {
public:
  std::vector<LbrfNodeAngle> nodes;
  [[nodiscard]] std::size_t size() const override {
    return nodes.size();
  }
};

class ThreeParameterResponse final : public LineBeamResponse {
public:
  // The coefficients of the quantity's LOWGAM.DAT and HIGHGAM.DAT, as loaded.
  ThreeParameterResponse(const LbrfTables& tables, DoseQuantity quantity);

  [[nodiscard]] std::string ModelName() const override;
  [[nodiscard]] std::string ReportLine() const override;
  [[nodiscard]] DoseQuantity Quantity() const override {
    return quantity_;
  }
  [[nodiscard]] bool BeyondRange(double x, double rho) const override;
  [[nodiscard]] double Evaluate(double E, double phi, double x, double rho) const override;
  [[nodiscard]] std::unique_ptr<PlacedAngles>
  PlaceAngles(std::span<const double> phiDegrees) const override;
  void EvaluateNodes(const PlacedAngles& angles, double E, double x, double rho,
                     std::span<double> response) const override;

  [[nodiscard]] const LbrfTables& Tables() const {
    return *tables_;
  }

private:
  std::shared_ptr<const LbrfTables> tables_;
  DoseQuantity quantity_;
};

// The model's name and report line.
inline constexpr std::string_view kThreeParameterModelName = "three-parameter";
inline constexpr std::string_view kThreeParameterReportLine = "  3-parm. approx. LBRF used ";

}  // namespace talmero
