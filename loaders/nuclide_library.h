// Reading the nuclide library file (data/nuclides/photon_lines_icrp107.txt):
// '#' comment lines, then per nuclide one NUC line and its LINE lines.
#pragma once

#include <string>
#include <string_view>

#include "core/photon_lines.h"

namespace talmero {

// The library file's name inside the data folders.
inline constexpr std::string_view kNuclideLibraryFile = "nuclides/photon_lines_icrp107.txt";

// Reads the library. A file that cannot be opened, or a line that does not
// fit the format (naming the line), throws IoFailure.
[[nodiscard]] NuclideLibrary ReadNuclideLibrary(const std::string& fileName);

// The nuclide of that name (letter case ignored), or nullptr.
[[nodiscard]] const Nuclide* FindNuclide(const NuclideLibrary& library, std::string_view name);

}  // namespace talmero
