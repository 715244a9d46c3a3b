// Where the line-beam response coefficient files LOWGAM.DAT and HIGHGAM.DAT
// are looked for: the working folder first (as the classic program does),
// then the folder named by the environment variable TALMERO_DATA, then the
// installed data folder. Both files come from the same folder, so that a run
// never mixes two sets: the first place that holds either file is the one
// used, and a file missing there is reported as missing rather than taken
// from a later place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/dose_quantity.h"

namespace talmero {

// One place the files are looked for. folder is "" for the working folder, so
// that files found there keep the plain names LOWGAM.DAT and HIGHGAM.DAT.
struct SearchPlace {
  std::string folder;
  std::string origin;  // "working folder", "TALMERO_DATA", "installed data folder"
};

// The outcome of a search: every place tried, in order, and the first that
// holds both files.
struct CoefficientSearch {
  std::vector<SearchPlace> tried;
  std::optional<SearchPlace> found;
};

// The places in their order. An unset or empty TALMERO_DATA is no place.
[[nodiscard]] std::vector<SearchPlace> CoefficientSearchPlaces(const char* talmeroData,
                                                               const std::string& installedFolder);

// The places of this run: the environment's TALMERO_DATA and the installed
// data folder of this program.
[[nodiscard]] std::vector<SearchPlace> CoefficientSearchPlaces();

// The places of a quantity's coefficient files: the places themselves for air
// dose, the subfolder named after the quantity ("h10", "effective-ap",
// "effective-iso") in each of them for the others.
[[nodiscard]] std::vector<SearchPlace> QuantityPlaces(std::vector<SearchPlace> places,
                                                      DoseQuantity quantity);

// Tries the places in order; the first that holds LOWGAM.DAT or HIGHGAM.DAT
// as a regular file (or a link to one) is found.
[[nodiscard]] CoefficientSearch FindCoefficientFolder(const std::vector<SearchPlace>& places);

// The path of a coefficient file ("LOWGAM.DAT" or "HIGHGAM.DAT") in a folder.
[[nodiscard]] std::string CoefficientFilePath(const SearchPlace& place, const std::string& name);

// True when the name leads (symbolic links followed) to a file called
// LOWGAM.DAT or HIGHGAM.DAT, in any folder: an output under that name would
// be the coefficient file of a later run there (or of a quantity run in the
// folder above), so no output may take it.
[[nodiscard]] bool NamesACoefficientFile(const std::string& name);

// "<absolute folder> (<origin>)".
[[nodiscard]] std::string DescribePlace(const SearchPlace& place);

// One line per place, "  <absolute folder> (<origin>)", for --help and
// --version.
[[nodiscard]] std::string DescribePlaces(const std::vector<SearchPlace>& places);

// The Monte Carlo's data folder `name` ("xs", "conversion"): data/<name> for
// the working folder, <name> in the other places; the first that is a
// folder, else data/<name> (whose reading then reports it missing).
[[nodiscard]] std::string FindDataFolder(const std::vector<SearchPlace>& places,
                                         const std::string& name);

// The installed data folder: set at configure time relative to the installed
// program and resolved against where this program runs from.
[[nodiscard]] std::string InstalledDataFolder();

}  // namespace talmero
