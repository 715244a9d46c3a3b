// The line-beam response as an interface: the dose per photon emitted along a
// beam at angle phi from the source-detector line, at distance x, energy E and
// air density rho. The skyshine integrals evaluate it split in two, as their
// loops run: the beam angles of a row's quadrature nodes are placed on the
// model's grids once per row (PlaceAngles), then for each energy group every
// node's response is formed from what depends on (E, x, rho) alone, prepared
// once for the row and group (EvaluateNodes). The integrals hold the interface
// and never ask which model they have; a loader picks the implementation.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "core/dose_quantity.h"

namespace talmero {

// A model's placement of a row's node angles on its own grids; made by the
// model's PlaceAngles and read only by the same model's EvaluateNodes.
class PlacedAngles {
public:
  virtual ~PlacedAngles() = default;
  [[nodiscard]] virtual std::size_t size() const = 0;
};

class LineBeamResponse {
public:
  virtual ~LineBeamResponse() = default;

  // A short name for tables and bindings: "three-parameter".
  [[nodiscard]] virtual std::string ModelName() const = 0;
  // The report header's line naming the model, as printed after the Gauss
  // order: "  3-parm. approx. LBRF used ".
  [[nodiscard]] virtual std::string ReportLine() const = 0;
  // The quantity whose unit the responses are in (rad for the air dose, Sv otherwise).
  [[nodiscard]] virtual DoseQuantity Quantity() const = 0;
  // Whether the source-detector distance x (m) at air density rho (g/cm^3)
  // lies beyond the data the model was made from (its value there extrapolates).
  [[nodiscard]] virtual bool BeyondRange(double x, double rho) const = 0;

  // The response at one point: E (MeV), phi (degrees), x (m), rho (g/cm^3).
  [[nodiscard]] virtual double Evaluate(double E, double phi, double x, double rho) const = 0;

  // The per-node part: the beam angles phiDegrees of a row's nodes placed on
  // the model's grids, for every energy group of the row.
  [[nodiscard]] virtual std::unique_ptr<PlacedAngles>
  PlaceAngles(std::span<const double> phiDegrees) const = 0;
  // The per-row-and-group part and the node values: response[n] is
  // Evaluate(E, phi[n], x, rho) to the last bit, for every node n of angles
  // (made by this model; response has angles.size() entries).
  virtual void EvaluateNodes(const PlacedAngles& angles, double E, double x, double rho,
                             std::span<double> response) const = 0;
};

}  // namespace talmero
