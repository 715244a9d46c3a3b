// Command line of "talmero-lbrf simulate": options, progress, and the
// response table written to --out.
//
//   --histories N      histories per source energy (default 45000, the full run)
//   --seconds S        time budget of the whole run; chunks not started in time are skipped
//                      (the result then depends on the machine; use --histories for a rebuild)
//   --threads T        worker threads (default: all hardware threads)
//   --seed S           run seed (default 20261222)
//   --energies a,b,..  source energies in MeV (default: both coefficient grids)
//   --distances N      number of log-spaced distances from 1 m to 3000 m (default 45)
//   --chunk N          histories per chunk (default 250); part of the random streams
//   --data DIR         folder of the cross-section data (default data/xs)
//   --out FILE         response table (default data/response/air-response.txt)
//   --no-bremsstrahlung  leave out the bremsstrahlung of secondary electrons
//   --split M          radial splitting: importance doubles every M mean free paths (default 2, 0 off)
//   --stretch P        exponential transform along the outward radius (default 0: off)
//   --detector-roulette  split photons score detectors of lower importance shells by
//                      roulette (probability 2^-shell difference, weight 2^shell difference)
//   --more-histories E:F  F times the histories at source energies up to E MeV
//   --analog-first-out FILE  validation: also score the first collision by analog
//                      sampling and write that tally (value, error) with the quadrature
//   --quiet            no progress lines
#include "simulate.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "transport/response_simulation.h"

namespace talmero::lbrf {
namespace {

[[nodiscard]] bool ParseList(const std::string& text, std::vector<double>& values) {
  values.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    const double v = std::strtod(item.c_str(), &end);
    if (item.empty() || end == nullptr || *end != '\0' || !(v > 0)) {
      return false;
    }
    values.push_back(v);
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  return !values.empty();
}

[[nodiscard]] bool ParseCount(const char* text, std::size_t& value) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || v == 0) {
    return false;
  }
  value = static_cast<std::size_t>(v);
  return true;
}

int Usage(const char* message) {
  std::fprintf(stderr, "talmero-lbrf simulate: %s\n", message);
  std::fprintf(stderr,
               "usage: talmero-lbrf simulate [--histories N] [--seconds S] [--threads T] [--seed S]\n"
               "       [--energies E1,E2,...] [--distances N] [--chunk N] [--data DIR] [--out FILE]\n"
               "       [--split M] [--stretch P] [--detector-roulette] [--more-histories E:F]\n"
               "       [--no-bremsstrahlung] [--analog-first-out FILE] [--quiet]\n");
  return 2;
}

}  // namespace

int RunSimulate(int argc, char** argv) {
  SimulationOptions options;
  options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  options.progress = true;
  std::string out = "data/response/air-response.txt";
  std::string analogOut;
  int distanceCount = 45;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool hasValue = k + 1 < argc;
    std::size_t n = 0;
    if (arg == "--help" || arg == "-h") {
      Usage("Monte Carlo line-beam response of dry air.");
      return 0;
    }
    if (arg == "--histories" && hasValue) {
      if (!ParseCount(argv[++k], options.histories)) {
        return Usage("--histories needs a positive whole number.");
      }
    } else if (arg == "--seconds" && hasValue) {
      options.seconds = std::strtod(argv[++k], nullptr);
      if (!(options.seconds > 0)) {
        return Usage("--seconds needs a positive number.");
      }
    } else if (arg == "--threads" && hasValue) {
      if (!ParseCount(argv[++k], n)) {
        return Usage("--threads needs a positive whole number.");
      }
      options.threads = static_cast<int>(n);
    } else if (arg == "--seed" && hasValue) {
      options.seed = std::strtoull(argv[++k], nullptr, 10);
    } else if (arg == "--energies" && hasValue) {
      if (!ParseList(argv[++k], options.energies)) {
        return Usage("--energies needs a comma-separated list of positive energies in MeV.");
      }
    } else if (arg == "--distances" && hasValue) {
      if (!ParseCount(argv[++k], n) || n < 2) {
        return Usage("--distances needs a whole number of at least 2.");
      }
      distanceCount = static_cast<int>(n);
    } else if (arg == "--chunk" && hasValue) {
      if (!ParseCount(argv[++k], options.chunkSize)) {
        return Usage("--chunk needs a positive whole number.");
      }
    } else if (arg == "--data" && hasValue) {
      options.dataFolder = argv[++k];
    } else if (arg == "--out" && hasValue) {
      out = argv[++k];
    } else if (arg == "--no-bremsstrahlung") {
      options.bremsstrahlung = false;
    } else if (arg == "--split" && hasValue) {
      options.splitShellMeanFreePaths = std::strtod(argv[++k], nullptr);
    } else if (arg == "--analog-first-out" && hasValue) {
      options.analogFirstCollision = true;
      analogOut = argv[++k];
    } else if (arg == "--stretch" && hasValue) {
      options.pathStretching = std::strtod(argv[++k], nullptr);
      if (!(options.pathStretching >= 0 && options.pathStretching < 1)) {
        return Usage("--stretch needs a number from 0 up to 1.");
      }
    } else if (arg == "--more-histories" && hasValue) {
      const std::string value = argv[++k];
      const std::size_t colon = value.find(':');
      char* end = nullptr;
      options.moreHistoriesEnergy = std::strtod(value.c_str(), &end);
      const bool energyRead = colon != std::string::npos && end == value.c_str() + colon;
      options.moreHistoriesFactor = energyRead ? std::strtod(value.c_str() + colon + 1, &end) : 0;
      if (!energyRead || *end != '\0' || !(options.moreHistoriesEnergy > 0) || !(options.moreHistoriesFactor > 0)) {
        return Usage("--more-histories needs E:F, a positive energy in MeV and a positive factor.");
      }
    } else if (arg == "--detector-roulette") {
      options.detectorRoulette = true;
    } else if (arg == "--quiet") {
      options.progress = false;
    } else {
      return Usage(("unknown or incomplete option " + arg + ".").c_str());
    }
  }
  options.distances = DefaultDistances(distanceCount);
  ResponseTable table;
  SimulationExtras extras;
  std::string error;
  if (!SimulateResponse(options, table, extras, error)) {
    std::fprintf(stderr, "talmero-lbrf simulate: %s\n", error.c_str());
    return 1;
  }
  if (!WriteResponseTable(out, table)) {
    std::fprintf(stderr, "talmero-lbrf simulate: cannot write %s.\n", out.c_str());
    return 1;
  }
  if (!analogOut.empty()) {
    // Validation table: the analog first-collision tally with its error, and
    // the quadrature in the once-scattered column.
    ResponseTable analog = table;
    analog.provenance = "analog first collision: " + table.provenance;
    for (std::size_t i = 0; i < analog.value.size(); ++i) {
      analog.value[i] = extras.analogFirst[i];
      analog.relativeError[i] = extras.analogFirst[i] > 0 ? extras.analogFirstError[i] / extras.analogFirst[i] : 0;
    }
    if (!WriteResponseTable(analogOut, analog)) {
      std::fprintf(stderr, "talmero-lbrf simulate: cannot write %s.\n", analogOut.c_str());
      return 1;
    }
  }
  double seconds = 0;
  for (double s : extras.seconds) {
    seconds += s;
  }
  if (options.progress) {
    std::fprintf(stderr, "talmero-lbrf simulate: %zu energies in %.1f s, table written to %s\n",
                 table.energies.size(), seconds, out.c_str());
  }
  return 0;
}

}  // namespace talmero::lbrf
