/*
 * Turns a model name, a dose quantity and an optional folder into a loaded line-beam response. The
 * name is checked first, so a wrong one is reported before the search for files starts. The
 * candidate places are then narrowed to the quantity and searched, and the tables are loaded from
 * the folder found.
 */
#include "python/response_models.h"

#include <cstdlib>

#include "app/coefficient_search.h"
#include "app/program_info.h"
#include "loaders/lbrf_table_file.h"
#include "physics/three_parameter_response.h"

namespace talmero {
namespace {

std::vector<SearchPlace> PlacesOf(const std::optional<std::string>& folder,
                                  const std::string& installedFolder) {
  // Returning here keeps a given folder from falling back to TALMERO_DATA or the installed files.
  if (folder) {
    return {SearchPlace{*folder, "given folder"}};
  }
  return CoefficientSearchPlaces(std::getenv("TALMERO_DATA"), installedFolder);
}

std::string KnownModels() {
  std::string names;
  const std::vector<std::string> models = ResponseModelNames();
  for (std::size_t i = 0; i < models.size(); ++i) {
    // One name stands alone, two read "a or b", three "a, b or c".
    names += (i == 0 ? "" : i + 1 == models.size() ? " or " : ", ") + models[i];
  }
  return names;
}

}  // namespace

std::vector<std::string> ResponseModelNames() {
  return {std::string(kThreeParameterModelName)};
}

LoadedResponse LoadResponseModel(std::string_view name, DoseQuantity quantity,
                                 const std::optional<std::string>& folder,
                                 const std::string& installedFolder) {
  if (name != kThreeParameterModelName) {
    throw std::invalid_argument("Response model \"" + std::string(name) +
                                "\" is unknown; it must be " + KnownModels());
  }
  const CoefficientSearch search =
      FindCoefficientFolder(QuantityPlaces(PlacesOf(folder, installedFolder), quantity));
  if (!search.found) {
    // Air dose files lie directly in the folder, the others in a subfolder named after the
    // quantity.
    const std::string file = quantity == DoseQuantity::kAirDose
                                 ? std::string("LOWGAM.DAT")
                                 : std::string(QuantityName(quantity)) + "/LOWGAM.DAT";
    throw ResponseFilesMissing("Coefficient files not found: " + file + ": " +
                               NotFoundDescription(search));
  }
  return {LoadThreeParameterResponse(search.found->folder, quantity), DescribePlace(*search.found)};
}

}  // namespace talmero
