// talmero-lbrf: the generator of the line-beam response coefficient files.
// "simulate" runs the Monte Carlo response of air, "fit" fits the
// three-parameter form and writes LOWGAM.DAT and HIGHGAM.DAT, "validate" runs
// the checks of the simulated response, and "rebuild" simulates with the
// full-run settings and fits: the one command that rebuilds both files.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lbrf/adjoint/adjoint_command.h"
#include "tools/lbrf/fit.h"
#include "tools/lbrf/simulate.h"
#include "tools/lbrf/validate.h"

namespace talmero::lbrf {
namespace {

// The settings of the shipped full run (data/response/README.md), passed to
// simulate before any option of the command line. Fixed histories and seed:
// the result does not depend on the number of threads or the machine's speed.
// Where the precise values reach least far (0.02 to 2 MeV) the run spends 2.5
// times the histories, and split photons play roulette for inner detectors.
const char* const kFullRunOptions[] = {
    "--histories", "45000", "--more-histories", "2:2.5", "--detector-roulette", "--seed", "20261222",
};
constexpr const char* kResponseTablePath = "data/response/air-response.txt";

constexpr const char* kUsage =
    "usage: talmero-lbrf COMMAND [options]   (run from the repository root)\n"
    "  simulate   Monte Carlo line-beam response of air -> data/response/air-response.txt\n"
    "  fit        fit the response -> data/LOWGAM.DAT, data/HIGHGAM.DAT, data/fit-report.txt\n"
    "  validate   checks of the simulated response (single scattering, sum rule, statistics)\n"
    "  adjoint    deterministic adjoint response -> data/response/air-response-adjoint.txt\n"
    "  rebuild    simulate with the full-run settings, then fit: rebuilds both coefficient files\n"
    "             options: [--threads T]; any other simulate option overrides the full run's\n"
    "Options of a command: talmero-lbrf COMMAND --help.\n";

// Runs a command on an argument list whose first entry is the command's name.
int RunWith(int (*command)(int, char**), std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& a : arguments) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  return command(static_cast<int>(arguments.size()), argv.data());
}

std::string FullRunOptionsText() {
  std::string text;
  for (const char* option : kFullRunOptions) {
    text += std::string(text.empty() ? "" : " ") + option;
  }
  return text;
}

int RunRebuild(int argc, char** argv) {
  std::vector<std::string> simulate = {"simulate"};
  simulate.insert(simulate.end(), std::begin(kFullRunOptions), std::end(kFullRunOptions));
  simulate.insert(simulate.end(), {"--out", kResponseTablePath});
  for (int k = 1; k < argc; ++k) {
    const std::string option = argv[k];
    if (option == "--help" || option == "-h") {
      std::printf("usage: talmero-lbrf rebuild [--threads T] [simulate options]\n"
                  "  simulates with %s --out %s, then fits into data/.\n",
                  FullRunOptionsText().c_str(), kResponseTablePath);
      return 0;
    }
    simulate.push_back(option);  // later options override the full run's
  }
  const int simulated = RunWith(RunSimulate, simulate);
  if (simulated != 0) {
    return simulated;
  }
  return FitResponseTable(FitOptions{});
}

}  // namespace
}  // namespace talmero::lbrf

int main(int argc, char** argv) {
  using namespace talmero::lbrf;
  if (argc < 2) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "simulate") {
    return RunSimulate(argc - 1, argv + 1);
  }
  if (command == "fit") {
    return RunFit(argc - 1, argv + 1);
  }
  if (command == "validate") {
    return RunValidate(argc - 1, argv + 1);
  }
  if (command == "adjoint") {
    return RunAdjoint(argc - 1, argv + 1);
  }
  if (command == "rebuild") {
    return RunRebuild(argc - 1, argv + 1);
  }
  if (command == "--help" || command == "-h" || command == "help") {
    std::printf("%s", kUsage);
    return 0;
  }
  std::fprintf(stderr, "talmero-lbrf: unknown command %s.\n%s", command.c_str(), kUsage);
  return 2;
}
