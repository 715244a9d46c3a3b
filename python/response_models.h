// The line-beam response models a binding asks for by name, loaded from the
// coefficient files of a dose quantity: found as the program finds them (the
// working folder, TALMERO_DATA, the installed data folder) or in a folder the
// caller names.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/dose_quantity.h"
#include "physics/line_beam_response.h"

namespace talmero {

// The names a model is asked for by, as its ModelName() gives them.
[[nodiscard]] std::vector<std::string> ResponseModelNames();

// No place searched holds the model's files; the message names every place
// tried, as the program's failure does.
class ResponseFilesMissing : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct LoadedResponse {
  std::shared_ptr<const LineBeamResponse> model;
  std::string folder;  // where its files were read, as an absolute folder and its origin
};

// The model `name` of the quantity. Its files are looked for in the places of
// the program, the installed data folder being installedFolder (none when
// empty), or in `folder` alone when one is given (as TALMERO_DATA is: the
// quantity's subfolder of it for a quantity other than air dose). Throws
// std::invalid_argument for a name that is no model, ResponseFilesMissing, or
// the loader's IoFailure for a file that cannot be read.
[[nodiscard]] LoadedResponse LoadResponseModel(std::string_view name, DoseQuantity quantity,
                                               const std::optional<std::string>& folder,
                                               const std::string& installedFolder);

}  // namespace talmero
