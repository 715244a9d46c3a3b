// The energy groups of a source given as photon lines: the lines of its
// nuclides at their activities (or lines given with their emission rates)
// become groups of the spectrum, each line a group where the program's
// limits allow (0.02 to 100 MeV, at most 99 groups).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/photon_lines.h"

namespace talmero {

// A line of the source: its energy and how many photons per second it emits.
struct SourceLine {
  double energy = 0;  // MeV
  double rate = 0;    // photons per second
};

// A nuclide of the source at its activity.
struct NuclideActivity {
  const Nuclide* nuclide = nullptr;
  double activity = 0;  // Bq
  std::string given;    // the activity as the case file writes it ("2 Ci")
};

// The lowest group energy the response data take.
inline constexpr double kLowestGroupEnergy = 0.02;  // MeV
inline constexpr std::size_t kMostGroups = 99;
// The estimated share of the dose that merging lines into groups may change
// at most; see MergeIntoGroups.
inline constexpr double kMergeDoseBudget = 1e-5;

struct SourceSpectrum {
  std::vector<SourceLine> groups;  // in increasing energy; rate in photons per second
  double photonRate = 0;           // photons per second of the groups
  // The lines below kLowestGroupEnergy, left out of the groups.
  std::size_t linesLeftOut = 0;
  double rateLeftOut = 0;        // photons per second
  double energyRateLeftOut = 0;  // MeV per second
  double energyRate = 0;         // MeV per second of every line, those left out included
  std::size_t linesMerged = 0;   // lines that share a group with another line
  std::string error;             // why the lines do not fit the groups (empty when they do)
};

// The lines of the nuclides at their activities: yield x activity photons
// per second each, the nuclides one after the other.
[[nodiscard]] std::vector<SourceLine> LinesOfNuclides(const std::vector<NuclideActivity>& source);

// Sorts the lines by energy, leaves out those below 0.02 MeV (counting
// them), puts lines of the same energy into one group, and, where more than 99
// groups remain, merges neighbours into groups at their photon-weighted mean
// energy, always the pair whose merge changes the dose least, while the
// change stays within kMergeDoseBudget; beyond it the error says so.
[[nodiscard]] SourceSpectrum BuildSourceSpectrum(std::vector<SourceLine> lines);

}  // namespace talmero
