// The coefficient-file search over the working folder, TALMERO_DATA and the
// installed data folder. Only existence is checked here; reading the files
// (and reporting a short or malformed one) is the loader's work.
#include "app/coefficient_search.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "text/channel.h"
#include "text/text_line.h"

#ifndef TALMERO_DATA_FROM_BINDIR
#define TALMERO_DATA_FROM_BINDIR "../share/talmero"
#endif

namespace talmero {
namespace {

namespace fs = std::filesystem;

bool HoldsFile(const SearchPlace& place, const std::string& name) {
  std::error_code error;
  // The error_code overload does not throw, so a place that is missing or cannot be examined
  // counts as not holding the file and the search moves on.
  return fs::is_regular_file(CoefficientFilePath(place, name), error);
}

std::string AbsoluteFolder(const SearchPlace& place) {
  std::error_code error;
  const fs::path absolute =
      place.folder.empty() ? fs::current_path(error) : fs::absolute(place.folder, error);
  // If the absolute path cannot be had, the folder is shown as it was given; otherwise "." and
  // ".." are folded in the text alone, without following links.
  return error ? place.folder : absolute.lexically_normal().string();
}

bool IsCoefficientFileName(const fs::path& path) {
  return path.filename() == "LOWGAM.DAT" || path.filename() == "HIGHGAM.DAT";
}

}  // namespace

bool NamesACoefficientFile(const std::string& name) {
  const std::string trimmed = TrimBlanks(name);
  // The name is tested both as written and as resolved, so a link with a harmless name is caught
  // by its target; a blank name matches nothing.
  return !trimmed.empty() &&
         (IsCoefficientFileName(fs::path(trimmed)) || IsCoefficientFileName(ResolvedPath(trimmed)));
}

std::vector<SearchPlace> CoefficientSearchPlaces(const char* talmeroData,
                                                 const std::string& installedFolder) {
  std::vector<SearchPlace> places{{"", "working folder"}};
  // getenv gives null for an unset variable, so the pointer is tested before its first character
  // is read.
  if (talmeroData != nullptr && *talmeroData != '\0') {
    places.push_back({talmeroData, "TALMERO_DATA"});
  }
  if (!installedFolder.empty()) {
    places.push_back({installedFolder, "installed data folder"});
  }
  return places;
}

std::vector<SearchPlace> CoefficientSearchPlaces() {
  return CoefficientSearchPlaces(std::getenv("TALMERO_DATA"), InstalledDataFolder());
}

CoefficientSearch FindCoefficientFolder(const std::vector<SearchPlace>& places) {
  CoefficientSearch search;
  for (const SearchPlace& place : places) {
    search.tried.push_back(place);
    // One file is enough to settle the folder, and later places are then neither examined nor
    // listed in tried.
    if (HoldsFile(place, "LOWGAM.DAT") || HoldsFile(place, "HIGHGAM.DAT")) {
      search.found = place;
      break;
    }
  }
  return search;
}

std::vector<SearchPlace> QuantityPlaces(std::vector<SearchPlace> places, DoseQuantity quantity) {
  if (quantity == DoseQuantity::kAirDose) {
    return places;
  }
  const std::string name(QuantityName(quantity));
  for (SearchPlace& place : places) {
    // The working folder's empty name becomes the bare subfolder, such as "h10", so its files are
    // then reached as h10/LOWGAM.DAT; origin stays unchanged.
    place.folder = place.folder.empty() ? name : (fs::path(place.folder) / name).string();
  }
  return places;
}

std::string CoefficientFilePath(const SearchPlace& place, const std::string& name) {
  return place.folder.empty() ? name : (fs::path(place.folder) / name).string();
}

std::string DescribePlace(const SearchPlace& place) {
  return AbsoluteFolder(place) + " (" + place.origin + ")";
}

std::string DescribePlaces(const std::vector<SearchPlace>& places) {
  std::string lines;
  for (const SearchPlace& place : places) {
    lines += "  " + DescribePlace(place) + "\n";
  }
  return lines;
}

std::string FindDataFolder(const std::vector<SearchPlace>& places, const std::string& name) {
  const std::string inWorkingFolder = (fs::path("data") / name).string();
  for (const SearchPlace& place : places) {
    // For "xs", the working folder gives data/xs, while a place /opt/t gives /opt/t/xs.
    const std::string folder =
        place.folder.empty() ? inWorkingFolder : (fs::path(place.folder) / name).string();
    std::error_code error;
    if (fs::is_directory(folder, error)) {
      return folder;
    }
  }
  return inWorkingFolder;
}

std::string InstalledDataFolder() {
  const fs::path configured(TALMERO_DATA_FROM_BINDIR);
  if (configured.is_absolute()) {
    return configured.string();
  }
  std::error_code error;
  // On Linux this link leads to the running executable, so the result does not depend on the
  // folder the program was started from.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    // An empty result makes CoefficientSearchPlaces leave this place out.
    return "";
  }
  // With the default setting, a program at /opt/t/bin/prog gives /opt/t/bin/../share/talmero,
  // which folds to /opt/t/share/talmero.
  return (program.parent_path() / configured).lexically_normal().string();
}

}  // namespace talmero
