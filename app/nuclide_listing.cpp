// The listings of the nuclide library: one line per nuclide, or the groups
// of one nuclide with what was left out or merged.
#include "app/nuclide_listing.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/line_groups.h"
#include "loaders/nuclide_library.h"
#include "text/io_failure.h"

namespace talmero {
namespace {

// Each value goes straight through C varargs, so a std::string has to be passed as its c_str() and
// each conversion must match its argument's type, as %zu does for the size() counts.
std::string Formatted(const char* format, auto... values) {
  // snprintf keeps at most 255 characters and drops the rest; NuclideListing appends
  // nuclide.members outside the call, so that text is not cut.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// A whole of zero gives 0 instead of a division by zero, so a nuclide without photons still prints
// a number.
double Percent(double part, double whole) {
  return whole > 0 ? 100.0 * part / whole : 0.0;
}

// Sums over all the nuclide's lines, including those BuildSourceSpectrum leaves out, so the total
// can exceed the sum of the listed group rates.
double PhotonsPerDecay(const Nuclide& nuclide) {
  double sum = 0;
  for (const PhotonLine& line : nuclide.lines) {
    sum += line.yield;
  }
  return sum;
}

}  // namespace

std::string FindNuclideLibraryFile(const std::vector<SearchPlace>& places) {
  std::string tried;
  for (const SearchPlace& place : places) {
    const std::string path =
        (std::filesystem::path(place.folder) / std::string(kNuclideLibraryFile)).string();
    // With the error_code overload a folder that is missing or cannot be examined counts as not
    // holding the file, and the search goes on to the next place instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
      return path;
    }
    tried += (tried.empty() ? "" : ", ") + DescribePlace(place);
  }
  throw IoFailure("Nuclide library not found", "open", std::string(kNuclideLibraryFile),
                  "it is in none of " + tried);
}

std::string NuclideListing(const NuclideLibrary& library) {
  std::string text = "Nuclide library " + library.file + "\n" + std::string(kNuclideTermsNote) +
                     "\n" +
                     "Nuclide   Half-life      Photons/decay  Lines  Groups  Chain members "
                     "(activity per source activity)\n";
  for (const Nuclide& nuclide : library.nuclides) {
    // An activity of 1 Bq makes each group's rate equal to its photons per decay.
    const SourceSpectrum spectrum = BuildSourceSpectrum(LinesOfNuclides({{&nuclide, 1.0, ""}}));
    text +=
        Formatted("%-9s %-14s %13.6g  %5zu  %6zu  ", nuclide.name.c_str(), nuclide.halfLife.c_str(),
                  PhotonsPerDecay(nuclide), nuclide.lines.size(), spectrum.groups.size()) +
        nuclide.members + "\n";
  }
  return text;
}

std::string NuclideGroupsListing(const Nuclide& nuclide) {
  const SourceSpectrum spectrum = BuildSourceSpectrum(LinesOfNuclides({{&nuclide, 1.0, ""}}));
  std::string text = nuclide.name + ": half-life " + nuclide.halfLife +
                     "; chain members (activity per source activity) " + nuclide.members + "\n";
  text += Formatted("%zu lines of %.6g photons per decay; as groups of a source of 1 Bq:\n",
                    nuclide.lines.size(), PhotonsPerDecay(nuclide));
  text += "  Group   Emid (MeV)   Photons/decay   Share of photons\n";
  for (std::size_t k = 0; k < spectrum.groups.size(); ++k) {
    const SourceLine& group = spectrum.groups[k];
    // The share is of the kept photons alone: group rates 0.5 and 1.5 with a photonRate of 2 print
    // 0.25 and 0.75, whatever was left out.
    text += Formatted("  %5zu   %10.6f   %13.6e   %16.6f\n", k + 1, group.energy, group.rate,
                      group.rate / spectrum.photonRate);
  }
  // photonRate covers only the kept lines, so the left-out rate is added back to get the whole: 1
  // left out beside 3 kept is 25%. energyRate already includes the left-out energy and is the
  // whole as it stands.
  text += Formatted("Lines below 0.02 MeV left out: %zu, %.4g%% of the photons and %.4g%% of "
                    "the photon energy emitted\n",
                    spectrum.linesLeftOut,
                    Percent(spectrum.rateLeftOut, spectrum.rateLeftOut + spectrum.photonRate),
                    Percent(spectrum.energyRateLeftOut, spectrum.energyRate));
  text += Formatted("Lines sharing a group with another line: %zu\n", spectrum.linesMerged);
  if (!spectrum.error.empty()) {
    text += "This nuclide cannot be a source: " + spectrum.error + "\n";
  }
  return text;
}

int RunNuclidesCommand(std::span<const std::string> names, std::ostream& out, std::ostream& err) {
  NuclideLibrary library;
  try {
    // This command runs outside RunToEnd, so a library not found or not readable is reported here.
    library = ReadNuclideLibrary(FindNuclideLibraryFile(CoefficientSearchPlaces()));
  } catch (const IoFailure& failure) {
    err << failure.what() << "\n- " << failure.description() << "\n";
    return 1;
  }
  if (names.empty()) {
    out << NuclideListing(library);
    return 0;
  }
  for (const std::string& name : names) {
    const Nuclide* nuclide = FindNuclide(library, name);
    // The first unknown name ends the command; groups of the names before it are already written.
    if (nuclide == nullptr) {
      err << "talmero: the nuclide " << name
          << " is not in the library (talmero nuclides lists it)\n";
      return 1;
    }
    out << NuclideGroupsListing(*nuclide);
  }
  return 0;
}

}  // namespace talmero
