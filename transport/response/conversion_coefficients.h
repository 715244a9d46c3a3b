// One column of fluence-to-dose conversion coefficients (ICRP 74, ICRP 116):
// monoenergetic photon energies and the quantity per unit fluence, read from
// the copies in data/conversion/. The tables are read log-log between their
// energies, the interpolation their tabulations are made for.
#pragma once

#include <string>
#include <vector>

namespace talmero::lbrf {

class ConversionCoefficients {
public:
  // Energies (MeV, strictly increasing) and coefficients (positive), at least two.
  ConversionCoefficients(std::vector<double> energy, std::vector<double> coefficient);

  // The coefficient at E: the tabulated value itself at a table energy, linear
  // in ln E and ln value between two; below the first energy the first segment
  // is continued log-log (the coefficients fall steeply there as the photons
  // no longer reach the depths that count), above the last the last segment.
  double At(double E) const;

  double FirstEnergy() const {
    return energy_.front();
  }
  double LastEnergy() const {
    return energy_.back();
  }
  const std::vector<double>& Energies() const {
    return energy_;
  }
  const std::vector<double>& Values() const {
    return coefficient_;
  }

private:
  std::vector<double> energy_;
  std::vector<double> coefficient_;
};

// Reads column `column` (1 = first after the energy) of a '#'-commented table
// whose rows hold an energy and `columns` coefficients. Throws
// std::runtime_error naming the file on a missing file or a malformed table.
ConversionCoefficients ReadConversionCoefficients(const std::string& path, int columns, int column);

}  // namespace talmero::lbrf
