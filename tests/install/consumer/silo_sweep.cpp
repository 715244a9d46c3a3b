// The silo example (examples/silo.inp) as a client of the installed engine
// computes it: one line per dose-table row, the source-detector distance and
// the dose per source photon at full precision (the shortest digits that read
// back as the same double), then the model used.
#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "core/version.h"
#include "engine/compute_case.h"
#include "loaders/lbrf_table_file.h"

int main() {
  using namespace talmero;
  try {
    const RunSettings settings;
    SkyshineCase c;
    c.source.Hs = 2.0;
    c.source.spectrum.groupCount = 2;
    c.source.spectrum.emid[0] = 0.5;
    c.source.spectrum.frequency[0] = 0.4;
    c.source.spectrum.emid[1] = 1.25;
    c.source.spectrum.frequency[1] = 0.6;
    c.structure = SiloStructure{8.0};
    c.airDensity = 0.0012;
    c.receptors = {-4.0, 0.0, 40.0, 10};
    c.gaussOrder = 8;
    c.response = LoadThreeParameterResponse(TALMERO_DATA_DIR, settings.quantity);
    const SkyshineResult result = ComputeCase(c, settings);
    // The shortest digits that read back as the same double, as the CSV table has them.
    auto shortest = [](double value) {
      char digits[32];
      const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
      return std::string(digits, end.ptr);
    };
    for (const DoseRow& row : result.rows) {
      std::printf("%s,%s\n", shortest(row.distance).c_str(), shortest(row.dosePerPhoton).c_str());
    }
    std::printf("%s %s order %d\n", kProgramTitle, result.used.responseModel.c_str(),
                result.used.polarOrder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "silo_sweep: %s\n", error.what());
    return 1;
  }
  return 0;
}
