/*
 * Builds the program's texts about itself as strings and leaves the writing to the caller. The
 * search is done beforehand: the functions get the places or a finished CoefficientSearch and only
 * describe it, so the text matches what the run would use.
 */
#include "app/program_info.h"

#include <filesystem>

#include "app/nuclide_listing.h"

namespace talmero {
namespace {

// Normalizing works on the text alone, without resolving links: in /work, "data/../LOWGAM.DAT"
// becomes "/work/LOWGAM.DAT". If the working folder cannot be had, the path is shown as given.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string UsageFooter(const std::vector<SearchPlace>& places) {
  return "The coefficient files LOWGAM.DAT and HIGHGAM.DAT are taken from the first of\n"
         "these folders that holds either of them:\n" +
         DescribePlaces(places) +
         "(the environment variable TALMERO_DATA names a folder to try after the working\n"
         "folder); with --quantity Q, from the subfolder Q of each of them; the nuclide\n"
         "library from their subfolder nuclides/.\n\n" +
         std::string(kNuclideTermsNote);
}

std::string VersionText(const CoefficientSearch& search) {
  std::string text = std::string(kProgramVersion) + "\n";
  if (search.found) {
    text += "Coefficient files (" + search.found->origin + "):\n";
    // Either file settles the folder, so both paths are printed without checking that each exists.
    for (const char* name : {"LOWGAM.DAT", "HIGHGAM.DAT"}) {
      text += "  " + AbsolutePath(CoefficientFilePath(*search.found, name)) + "\n";
    }
  } else {
    text += "Coefficient files: not found\n";
  }
  return text + "Looked for in:\n" + DescribePlaces(search.tried);
}

std::string NotFoundDescription(const CoefficientSearch& search) {
  std::string text = "neither LOWGAM.DAT nor HIGHGAM.DAT is in ";
  for (std::size_t i = 0; i < search.tried.size(); ++i) {
    // Testing for the first place before the last keeps a single place free of " or "; three
    // places read "A, B or C".
    text += (i == 0                         ? ""
             : i + 1 == search.tried.size() ? " or "
                                            : ", ") +
            DescribePlace(search.tried[i]);
  }
  return text;
}

}  // namespace talmero
