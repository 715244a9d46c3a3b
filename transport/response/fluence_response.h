// Fluence-to-quantity response functions f(E): the dose quantity at a point
// per unit photon fluence of energy E there, in the generator's units (rad
// per photon/cm^2 for absorbed dose in air, Sv per photon/cm^2 for H*(10) and
// effective dose). Scoring the same fluence with another f gives the
// line-beam response of another quantity; in the adjoint formulation f is the
// spectrum of the point adjoint source.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "transport/air_data.h"
#include "transport/response/ambient_dose_equivalent.h"
#include "transport/response/conversion_coefficients.h"
#include "transport/response/dose_quantity.h"

namespace talmero::lbrf {

// The copies of the ICRP tables, in data/conversion/ (see its README).
inline constexpr const char* kDefaultConversionFolder = "data/conversion";
inline constexpr const char* kIcrp74AmbientDoseFile = "icrp74_h10_photons.txt";
inline constexpr const char* kIcrp116EffectiveDoseFile = "icrp116_effective_dose_photons.txt";
// ICRP 116 columns after the energy: AP, PA, LLAT, RLAT, ROT, ISO.
inline constexpr int kIcrp116Columns = 6;
inline constexpr int kIcrp116ApColumn = 1;
inline constexpr int kIcrp116IsoColumn = 6;
inline constexpr double kPicosievertToSievert = 1e-12;  // pSv cm^2 to Sv cm^2

class FluenceResponse {
public:
  // Absorbed dose in air: the transport's own E mu_en/rho table (AirData's
  // doseFactor, rad per photon/cm^2), read exactly as the transport reads it.
  static FluenceResponse AirDose(const AirData& air);
  // H*(10) or effective dose from the tables in `conversionFolder`; throws
  // std::runtime_error naming a missing or malformed file.
  static FluenceResponse FromConversionTables(DoseQuantity quantity,
                                              const std::string& conversionFolder);
  // Either of the above, for any quantity.
  static FluenceResponse For(DoseQuantity quantity, const AirData& air,
                             const std::string& conversionFolder);

  DoseQuantity Quantity() const {
    return quantity_;
  }
  // f(E) in rad or Sv per photon/cm^2.
  double At(double E) const;
  // f at the nodes of the transport's fine energy grid: the table the
  // transport interpolates in place of AirData::doseFactor.
  std::vector<double> OnFineGrid(const AirData& air) const;

private:
  explicit FluenceResponse(DoseQuantity quantity) : quantity_(quantity) {}

  DoseQuantity quantity_;
  const AirData* air_ = nullptr;
  std::optional<ConversionCoefficients> effective_;
  std::optional<AmbientDoseEquivalent> ambient_;
};

}  // namespace talmero::lbrf
