// What the program says about itself before any case: the footer of --help,
// the --version text, and the description of a failed coefficient search.
#pragma once

#include <string>
#include <vector>

#include "app/coefficient_search.h"
#include "core/version.h"

namespace talmero {

inline constexpr const char* kProgramVersion = kProgramTitle;

// Where the coefficient files are looked for, in order.
[[nodiscard]] std::string UsageFooter(const std::vector<SearchPlace>& places);

// The version, the coefficient files the program would load (or that none
// were found) and every place looked in.
[[nodiscard]] std::string VersionText(const CoefficientSearch& search);

// One line naming every place tried, for the failure message.
[[nodiscard]] std::string NotFoundDescription(const CoefficientSearch& search);

}  // namespace talmero
