// The validate step of the coefficient generator: checks of the simulated
// line-beam response (single scattering against quadrature, the point-source
// sum rule against the G-P buildup factor of air, statistics, and the effect
// of bremsstrahlung), written as text files for the record.
#pragma once

#include <cstddef>
#include <string>

namespace CLI {
class App;
}

namespace talmero::lbrf {

struct ValidateOptions {
  std::string table = "data/response/air-response.txt";
  std::string noBremsstrahlungTable;
  std::string dataFolder = "data/xs";
  std::string outFolder = "data/validation";
  std::string coefficientFolder = "data";  // LOWGAM.DAT and HIGHGAM.DAT for the sum rule
  std::size_t histories = 40000;           // per energy of the single-scattering check
  int threads = 1;
  bool singleScattering = true;
  bool secondScatter = true;
};

// Registers the options of "talmero-lbrf validate" on `app`, bound to `o`.
void AddValidateOptions(CLI::App& app, ValidateOptions& o);

// Runs the checks and writes them; returns the exit status.
int ValidateResponse(const ValidateOptions& o);

}  // namespace talmero::lbrf
