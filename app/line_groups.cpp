// Lines into groups. The dose per photon is a smooth function of energy
// between the response's grid energies, so merging two neighbouring lines at
// their photon-weighted mean energy changes the dose to second order in their
// energy gap: for lines of rates w1, w2 at E1, E2 merged at E, the change is
// about w1 w2 / (w1 + w2) x E x ((E2 - E1) / E)^2 in units of the photon
// energy emitted, the dose taken as proportional to it. The merges are chosen
// by that estimate and stopped at a total of kMergeDoseBudget of the source's
// emitted energy, a hundredth of 0.1% (the test checks the true change of the
// dose against the unmerged lines for every nuclide of the library).
#include "app/line_groups.h"

#include <algorithm>
#include <limits>

namespace talmero {
namespace {

double MergeCost(const SourceLine& a, const SourceLine& b) {
  const double w = a.rate + b.rate;
  const double E = (a.energy * a.rate + b.energy * b.rate) / w;
  const double gap = (b.energy - a.energy) / E;
  return a.rate * b.rate / w * E * gap * gap;
}

SourceLine Merged(const SourceLine& a, const SourceLine& b) {
  const double w = a.rate + b.rate;
  return {(a.energy * a.rate + b.energy * b.rate) / w, w};
}

}  // namespace

std::vector<SourceLine> LinesOfNuclides(const std::vector<NuclideActivity>& source) {
  std::vector<SourceLine> lines;
  for (const NuclideActivity& part : source) {
    for (const PhotonLine& line : part.nuclide->lines) {
      lines.push_back({line.energy, line.yield * part.activity});
    }
  }
  return lines;
}

SourceSpectrum BuildSourceSpectrum(std::vector<SourceLine> lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const SourceLine& a, const SourceLine& b) { return a.energy < b.energy; });
  SourceSpectrum spectrum;
  for (const SourceLine& line : lines) {
    spectrum.energyRate += line.energy * line.rate;
    if (line.energy < kLowestGroupEnergy) {
      ++spectrum.linesLeftOut;
      spectrum.rateLeftOut += line.rate;
      spectrum.energyRateLeftOut += line.energy * line.rate;
    } else if (!spectrum.groups.empty() && spectrum.groups.back().energy == line.energy) {
      spectrum.groups.back().rate += line.rate;
      ++spectrum.linesMerged;
    } else {
      spectrum.groups.push_back(line);
    }
  }
  const std::size_t distinctEnergies = spectrum.groups.size();
  const double budget = kMergeDoseBudget * (spectrum.energyRate - spectrum.energyRateLeftOut);
  double spent = 0;
  std::vector<SourceLine>& groups = spectrum.groups;
  while (groups.size() > kMostGroups) {
    std::size_t best = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < groups.size(); ++k) {
      const double cost = MergeCost(groups[k], groups[k + 1]);
      if (cost < bestCost) {
        bestCost = cost;
        best = k;
      }
    }
    if (spent + bestCost > budget) {
      spectrum.error = "its " + std::to_string(distinctEnergies) +
                       " lines from 0.02 MeV up do not fit the 99 groups without changing the "
                       "dose by more than 0.001%";
      break;
    }
    spent += bestCost;
    groups[best] = Merged(groups[best], groups[best + 1]);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
  spectrum.linesMerged += distinctEnergies - groups.size();
  for (const SourceLine& group : groups) {
    spectrum.photonRate += group.rate;
  }
  return spectrum;
}

}  // namespace talmero
