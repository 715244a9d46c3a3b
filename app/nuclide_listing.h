// The nuclide library at the command line: where it is found (like the
// coefficient files), the listing of `talmero nuclides`, and the groups a
// nuclide's lines become (`talmero nuclides Co-60`).
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/coefficient_search.h"
#include "core/photon_lines.h"

namespace talmero {

// What the terms of use of the library's values mean for a user, as --help
// and the listing say it.
inline constexpr std::string_view kNuclideTermsNote =
    "The nuclide library's photon lines are from ICRP Publication 107 (copyright 2008\n"
    "A. Endo and K.F. Eckerman): they may be used, copied and distributed for\n"
    "educational, research and not-for-profit purposes only, with their notice\n"
    "(nuclides/README.md) kept beside every copy; other use needs the holders' permission.\n";

// The library file in the first place that holds it: nuclides/ in the
// working folder, in TALMERO_DATA, then in the installed data folder. Throws
// IoFailure naming every place tried when none does.
[[nodiscard]] std::string FindNuclideLibraryFile(const std::vector<SearchPlace>& places);

// `talmero nuclides [NAME ...]`: the library's nuclides, or the groups of
// each named nuclide per becquerel. Returns the exit status: 0, or 1 for a
// name not in the library or a library that cannot be read.
[[nodiscard]] int RunNuclidesCommand(std::span<const std::string> names, std::ostream& out,
                                     std::ostream& err);

// The listing itself, for a library already read.
[[nodiscard]] std::string NuclideListing(const NuclideLibrary& library);
[[nodiscard]] std::string NuclideGroupsListing(const Nuclide& nuclide);

}  // namespace talmero
