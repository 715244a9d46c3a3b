// The check of the radiation-protection quantities against the air dose: for
// an isotropic point source at a few source energies, the ratios
// H*(10)/D_air and E/D_air (Sv/Gy) at distances from 50 to 1000 m, three ways:
// from the Monte Carlo tables that scored each quantity, from the fitted
// coefficient files of each quantity as the program evaluates them, and from
// the scattered spectrum at the detector (air-dose runs restricted to energy
// windows) folded with the conversion coefficients. Written as one text file.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace talmero::lbrf {

struct QuantityRatioOptions {
  std::string airTable;                     // air dose at the check energies
  std::string h10Table, apTable, isoTable;  // the same histories scoring each quantity
  std::vector<std::string>
      spectrumTables;  // air dose, one energy window each (simulate --energy-window)
  std::string coefficientFolder = "data";  // air dose; the quantities in its QUANTITY subfolders
  std::string dataFolder = "data/xs";
  std::string conversionFolder = "data/conversion";
  std::string out = "data/validation/quantity-ratios.txt";
};

// Registers the options of "talmero-lbrf ratios" on `app`, bound to `o`.
void AddQuantityRatioOptions(CLI::App& app, QuantityRatioOptions& o);

// Computes the ratios and writes them; returns the exit status.
int WriteQuantityRatios(const QuantityRatioOptions& o);

}  // namespace talmero::lbrf
