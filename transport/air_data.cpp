// Reading and tabulating the dry-air interaction data. Cross sections are
// interpolated log-log in each element file and summed by mass fraction at
// every fine-grid node; mu_en/rho is the Hubbell-Seltzer table to 20 MeV and
// above that is formed from the partial cross sections (energy transfer) and
// the ESTAR radiation yield (radiative loss of the secondary electrons).
#include "transport/air_data.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "transport/cosine_quadrature.h"
#include "transport/scored_quantity.h"

namespace talmero::lbrf {
namespace {

// Reads n numbers separated by any white space, so a block may run over several lines. Stops with
// false at the first one missing or malformed; n = 0 succeeds with an empty vector.
[[nodiscard]] bool ReadValues(std::istream& in, std::size_t n, std::vector<double>& values) {
  values.assign(n, 0.0);
  for (double& v : values) {
    if (!(in >> v)) {
      return false;
    }
  }
  return true;
}

// Data rows of a '#'-commented table: the last `columns` numbers of each row
// (labelled rows of air_muen.txt carry two extra leading fields).
[[nodiscard]] bool ReadCommentedTable(const std::string& path, std::size_t columns,
                                      std::vector<std::vector<double>>& rows) {
  std::ifstream in(path);
  if (!in) {
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Only a '#' in the very first column marks a comment.
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word) {
      words.push_back(word);
    }
    if (words.empty()) {
      continue;
    }
    // One row that is too short rejects the whole table instead of being skipped.
    if (words.size() < columns) {
      return false;
    }
    std::vector<double> row;
    // Counting from the end steps over leading labels: with columns = 3 and five words the loop
    // starts at word 2.
    for (std::size_t k = words.size() - columns; k < words.size(); ++k) {
      row.push_back(std::strtod(words[k].c_str(), nullptr));
    }
    rows.push_back(row);
  }
  // A file with nothing but comments counts as unreadable, so callers may rely on at least one
  // row.
  return !rows.empty();
}

}  // namespace

// Everything is read into a local element and moved out at the end, so a failed read leaves the
// caller's element as it was.
bool ReadXcomElement(const std::string& path, XcomElement& element) {
  std::ifstream in(path);
  if (!in) {
    return false;
  }
  XcomElement read;
  int edges = 0;
  std::size_t energies = 0;
  if (!(in >> read.Z >> read.atomicWeight >> edges >> energies) || edges < 0) {
    return false;
  }
  // Three words are skipped per edge, six for two edges; they are read as strings because labels
  // are not numbers.
  for (int k = 0; k < 3 * edges; ++k) {  // edge indices, labels and energies
    std::string skip;
    if (!(in >> skip)) {
      return false;
    }
  }
  // The blocks carry no names and are told apart by position alone. The || chain evaluates from
  // left to right, which keeps the reads in file order.
  if (!ReadValues(in, energies, read.energy) || !ReadValues(in, energies, read.coherent) ||
      !ReadValues(in, energies, read.incoherent) || !ReadValues(in, energies, read.photoelectric) ||
      !ReadValues(in, energies, read.pairNuclear) || !ReadValues(in, energies, read.pairElectron)) {
    return false;
  }
  for (double& E : read.energy) {
    E *= 1e-6;  // eV to MeV
  }
  element = std::move(read);
  return true;
}

// Needs non-empty tables of equal length. Clamping both ends first guarantees that upper_bound
// finds a node strictly inside, so i and j are valid. Where an energy is repeated at an absorption
// edge, i is the last of the equal nodes: the value above the edge is used and x[j] - x[i] is
// never zero.
double InterpolateLogLog(const std::vector<double>& x, const std::vector<double>& y, double xq) {
  if (xq <= x.front()) {
    return y.front();
  }
  if (xq >= x.back()) {
    return y.back();
  }
  const auto upper = std::upper_bound(x.begin(), x.end(), xq);
  const std::size_t j = static_cast<std::size_t>(upper - x.begin());
  const std::size_t i = j - 1;
  // A logarithm of zero would spoil the result, so such an interval is linear: halfway between 0
  // and 4 gives 2.
  if (y[i] <= 0 || y[j] <= 0) {
    return y[i] + (y[j] - y[i]) * (xq - x[i]) / (x[j] - x[i]);
  }
  // A power law is reproduced exactly: for x from 1 to 100 and y from 100 to 1, xq = 10 gives t =
  // 0.5 and the value 10, where a straight line would give 91.
  const double t = std::log(xq / x[i]) / std::log(x[j] / x[i]);
  return std::exp(std::log(y[i]) + t * std::log(y[j] / y[i]));
}

// u is the distance from the first node in node spacings, so u = 2.25 gives i = 2 and f = 0.25.
// Energies off the grid are held to its ends; at the top i is count - 2 with f = 1, because At
// reads node i + 1. The grid therefore needs at least two nodes.
EnergyNode AirData::Locate(double E) const {
  const double u = (std::log(E) - lnEmin) / dlnE;
  EnergyNode n;
  if (u <= 0) {
    return n;
  }
  if (u >= count - 1) {
    n.i = count - 2;
    n.f = 1.0;
    return n;
  }
  n.i = static_cast<int>(u);
  n.f = u - n.i;
  return n;
}

// Works on the ESTAR points themselves, not the photon grid, and holds the end values outside
// their range.
double AirData::RadiationYield(double T) const {
  return InterpolateLogLog(electronEnergy, radiationYield, T);
}

double AirData::ElectronRange(double T) const {
  return InterpolateLogLog(electronEnergy, electronRange, T);
}

double KleinNishinaMeanTransferFraction(double E) {
  const double alpha = E / kElectronMass;
  // Dividing by this integral cancels any constant factor in the shape, so the function needs no
  // normalised cross section.
  const double all = IntegrateOverCosine([&](double mu) { return KleinNishinaShape(alpha, mu); });
  const double transferred = IntegrateOverCosine([&](double mu) {
    // Scattered over incident photon energy; the electron gets 1 - k. For alpha = 1 and mu = -1, k
    // is 1/3 and the electron takes 2/3.
    const double k = 1.0 / (1.0 + alpha * (1.0 - mu));
    return (1.0 - k) * KleinNishinaShape(alpha, mu);
  });
  return transferred / all;
}

namespace {

// Mean radiation yield of the Compton recoil electrons at photon energy E,
// weighted by the energy each electron receives.
double ComptonMeanYield(const AirData& air, double E) {
  const double alpha = E / kElectronMass;
  const double weighted = IntegrateOverCosine([&](double mu) {
    const double k = 1.0 / (1.0 + alpha * (1.0 - mu));
    const double T = E * (1.0 - k);
    // Recoil electrons below the first ESTAR energy count as radiating nothing. Without the test
    // the clamped lookup would give them the yield of the first point, down to T = 0 at mu = 1.
    return T > air.electronEnergy.front()
               ? (1.0 - k) * KleinNishinaShape(alpha, mu) * air.RadiationYield(T)
               : 0.0;
  });
  // The denominator includes the slow electrons left out above, so the result is the radiated
  // share of all the energy transferred.
  const double all = IntegrateOverCosine([&](double mu) {
    const double k = 1.0 / (1.0 + alpha * (1.0 - mu));
    return (1.0 - k) * KleinNishinaShape(alpha, mu);
  });
  return weighted / all;
}

}  // namespace

// Builds everything in a local AirData and moves it to `air` last; on failure `error` names the
// file or folder and `air` is untouched.
bool LoadAirData(const std::string& folder, double Emin, double Emax, int perDecade, AirData& air,
                 std::string& error) {
  std::vector<XcomElement> elements;
  for (const AirElement& e : kDryAir) {
    XcomElement element;
    const std::string path = folder + "/" + e.xcomFile;
    // The atomic number is compared as well, so a file of another element under the expected name
    // is refused.
    if (!ReadXcomElement(path, element) || element.Z != e.Z) {
      error = "Cannot read the XCOM cross sections in " + path + ".";
      return false;
    }
    elements.push_back(std::move(element));
  }
  std::vector<std::vector<double>> muenRows, estarRows;
  if (!ReadCommentedTable(folder + "/air_muen.txt", 3, muenRows)) {
    error = "Cannot read the energy-absorption coefficients in " + folder + "/air_muen.txt.";
    return false;
  }
  if (!ReadCommentedTable(folder + "/air_estar.txt", 7, estarRows)) {
    error = "Cannot read the electron data in " + folder + "/air_estar.txt.";
    return false;
  }
  std::vector<double> muenE, muen;
  // Keeps the energies strictly increasing, as the interpolation expects; of a repeated energy the
  // first row stays.
  for (const auto& row : muenRows) {
    if (!muenE.empty() && row[0] <= muenE.back()) {
      continue;  // the argon K edge repeats its energy; the transport stays far above it
    }
    muenE.push_back(row[0]);
    muen.push_back(row[2]);
  }
  AirData out;
  // These columns must be filled before derivedMuen is first called, since it takes radiation
  // yields from `out`.
  for (const auto& row : estarRows) {
    out.electronEnergy.push_back(row[0]);
    out.electronRange.push_back(row[4]);
    out.radiationYield.push_back(row[5]);
  }

  out.lnEmin = std::log(Emin);
  out.dlnE = std::log(10.0) / perDecade;
  // Rounding up puts the last node at or above Emax, and the 1 adds the first node. From 0.01 to
  // 20 MeV at 10 per decade there are 33.01 spacings, hence 35 nodes, the last near 25.1 MeV.
  out.count = static_cast<int>(std::ceil((std::log(Emax) - out.lnEmin) / out.dlnE)) + 1;
  const std::size_t n = static_cast<std::size_t>(out.count);
  for (auto* v : {&out.coherent, &out.incoherent, &out.photoelectric, &out.pair, &out.total,
                  &out.energyAbsorption, &out.doseFactor, &out.minTotalBelow}) {
    v->assign(n, 0.0);
  }
  const double kJoin = 20.0;
  auto partials = [&](double E, double& coh, double& inc, double& pe, double& pair) {
    coh = inc = pe = pair = 0;
    // elements was filled in the order of kDryAir, so the same k picks the mass fraction. For
    // nitrogen, with atomic weight about 14.007, toMass is about 0.0325.
    for (std::size_t k = 0; k < elements.size(); ++k) {
      const XcomElement& el = elements[k];
      const double toMass = kDryAir[k].massFraction * kAvogadroBarn / el.atomicWeight;
      coh += toMass * InterpolateLogLog(el.energy, el.coherent, E);
      inc += toMass * InterpolateLogLog(el.energy, el.incoherent, E);
      pe += toMass * InterpolateLogLog(el.energy, el.photoelectric, E);
      pair += toMass * (InterpolateLogLog(el.energy, el.pairNuclear, E) +
                        InterpolateLogLog(el.energy, el.pairElectron, E));
    }
  };
  // mu_en/rho from the interaction data: energy transfer less the radiative loss.
  auto derivedMuen = [&](double E) {
    double coh, inc, pe, pair;
    partials(E, coh, inc, pe, pair);
    const double compton =
        inc * KleinNishinaMeanTransferFraction(E) * (1.0 - ComptonMeanYield(out, E));
    // The pair shares what is left after two electron rest masses, half each: at 10 MeV 4.489 MeV
    // apiece, or 0.898 of the photon energy together. At or below 1.022 MeV the pair part is zero.
    const double pairKinetic = 0.5 * (E - 2 * kElectronMass);
    const double pairPart = pairKinetic > 0 ? pair * (1.0 - 2 * kElectronMass / E) *
                                                  (1.0 - out.RadiationYield(pairKinetic))
                                            : 0;
    return compton + pairPart + pe;
  };
  out.tabulatedEnergyAbsorptionAt20 = InterpolateLogLog(muenE, muen, kJoin);
  out.derivedEnergyAbsorptionAt20 = derivedMuen(kJoin);
  // Scaling the derived curve to meet the table at 20 MeV avoids a step there: 0.019 tabulated
  // against 0.020 derived would multiply all higher energies by 0.95.
  const double joinScale = out.tabulatedEnergyAbsorptionAt20 / out.derivedEnergyAbsorptionAt20;
  double runningMin = 1e300;
  for (std::size_t i = 0; i < n; ++i) {
    const double E = std::exp(out.lnEmin + static_cast<double>(i) * out.dlnE);
    partials(E, out.coherent[i], out.incoherent[i], out.photoelectric[i], out.pair[i]);
    out.total[i] = out.coherent[i] + out.incoherent[i] + out.photoelectric[i] + out.pair[i];
    out.energyAbsorption[i] =
        E <= kJoin ? InterpolateLogLog(muenE, muen, E) : joinScale * derivedMuen(E);
    out.doseFactor[i] = E * out.energyAbsorption[i] * kMevPerGramToRad;
    // The minimum depends on visiting nodes in rising energy: totals of 0.15, 0.10 and 0.12 are
    // stored as 0.15, 0.10 and 0.10.
    runningMin = std::min(runningMin, out.total[i]);
    out.minTotalBelow[i] = runningMin;
  }
  // Has to wait until the loop is done, because the search for one node looks at dose factors of
  // other nodes.
  out.maxDoseScattered = LargestAfterOneScattering(out, out.doseFactor);
  air = std::move(out);
  return true;
}

}  // namespace talmero::lbrf
