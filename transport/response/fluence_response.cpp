// The fluence-to-quantity response functions of the four dose quantities.
#include "transport/response/fluence_response.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace talmero::lbrf {

// Evaluates a dose quantity per unit photon fluence from one of three sources: the transport's air
// table, the ambient dose equivalent tables or one effective dose column. Each factory path fills
// one of air_, ambient_ and effective_, and At picks the source by testing them in that order.
// AirDose keeps only a pointer, so the AirData must outlive the response.
FluenceResponse FluenceResponse::AirDose(const AirData& air) {
  FluenceResponse response(DoseQuantity::kAirDose);
  response.air_ = &air;
  return response;
}

FluenceResponse FluenceResponse::FromConversionTables(DoseQuantity quantity,
                                                      const std::string& conversionFolder) {
  const std::string effectivePath = conversionFolder + "/" + kIcrp116EffectiveDoseFile;
  FluenceResponse response(quantity);
  switch (quantity) {
  case DoseQuantity::kAirDose:
    // Refused before any file is opened, since this function has no AirData to point to; For sends
    // air dose to AirDose instead.
    throw std::invalid_argument(
        "Absorbed dose in air comes from the air data, not from a conversion table.");
  case DoseQuantity::kAmbientDoseEquivalent: {
    ConversionCoefficients icrp74 =
        ReadConversionCoefficients(conversionFolder + "/" + kIcrp74AmbientDoseFile, 1, 1);
    response.ambient_.emplace(
        std::move(icrp74),
        ReadConversionCoefficients(effectivePath, kIcrp116Columns, kIcrp116IsoColumn));
    break;
  }
  case DoseQuantity::kEffectiveDoseAp:
    response.effective_.emplace(
        ReadConversionCoefficients(effectivePath, kIcrp116Columns, kIcrp116ApColumn));
    break;
  case DoseQuantity::kEffectiveDoseIso:
    response.effective_.emplace(
        ReadConversionCoefficients(effectivePath, kIcrp116Columns, kIcrp116IsoColumn));
    break;
  }
  return response;
}

FluenceResponse FluenceResponse::For(DoseQuantity quantity, const AirData& air,
                                     const std::string& conversionFolder) {
  return quantity == DoseQuantity::kAirDose ? AirDose(air)
                                            : FromConversionTables(quantity, conversionFolder);
}

double FluenceResponse::At(double E) const {
  if (air_ != nullptr) {
    return air_->At(air_->doseFactor, air_->Locate(E));
  }
  if (ambient_) {
    return kPicosievertToSievert * ambient_->At(E);
  }
  return kPicosievertToSievert * effective_->At(E);
}

std::vector<double> FluenceResponse::OnFineGrid(const AirData& air) const {
  if (air_ != nullptr) {
    return air.doseFactor;
  }
  std::vector<double> table(static_cast<std::size_t>(air.count));
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Node i lies at exp(lnEmin + i dlnE), equal steps in ln E, so the result lines up index by
    // index with air.doseFactor.
    table[i] = At(std::exp(air.lnEmin + static_cast<double>(i) * air.dlnE));
  }
  return table;
}

}  // namespace talmero::lbrf
