// The simulate command: its options, the run, and the response table written
// to --out (see simulate.h). Histories, seed and chunk size fix the result;
// the thread count and the machine do not change it.
#include "tools/lbrf/simulate.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "tools/lbrf/option_checks.h"
#include "tools/lbrf/response_table.h"

namespace talmero::lbrf {
namespace {

// The bounds of the options that size a run: the source energies within
// the cross-section tables' range (which also bounds the secondary
// particles' cascade), at most 1000 distances and 1024 threads, and an
// averaging radius below the distance itself.
constexpr double kLowestSourceEnergy = 0.01;    // MeV
// The error text of --energies spells out both energy bounds, so a change here needs the same
// change there.
constexpr double kHighestSourceEnergy = 100.0;  // MeV
constexpr long long kMostDistances = 1000;
constexpr long long kMostThreads = 1024;
// A fraction below 1 keeps the source outside the averaging sphere: at 0.5 a detector at 100 m has
// a radius of at most 50 m.
constexpr double kLargestAveragingFraction = 0.5;

// "E:F": two positive numbers (an energy in MeV and a factor, or two energies).
[[nodiscard]] bool ParsePositivePair(const std::string& text, double& energy, double& factor) {
  // Splits at the first colon; a second one stays in the tail and makes the number test fail, so
  // "1:2:3" is refused.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  char* end = nullptr;
  const std::string head = text.substr(0, colon);
  const std::string tail = text.substr(colon + 1);
  energy = std::strtod(head.c_str(), &end);
  // strtod stops at the first character it cannot use, so anything but the terminator there means
  // trailing text, as in "1x:2". An empty part would pass that test and is refused separately. The
  // outputs may already be overwritten when false is returned.
  if (head.empty() || *end != '\0') {
    return false;
  }
  factor = std::strtod(tail.c_str(), &end);
  if (tail.empty() || *end != '\0') {
    return false;
  }
  return energy > 0 && factor > 0;
}

// Gives the current setting in the form ParsePositivePair reads, for the help text: energy 0.1 and
// factor 4 become "0.1:4". An energy of zero or less means that the setting is off and gives an
// empty text.
std::string MoreHistoriesText(const SimulationOptions& o) {
  if (o.moreHistoriesEnergy <= 0) {
    return "";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%g:%g", o.moreHistoriesEnergy, o.moreHistoriesFactor);
  return text;
}

[[nodiscard]] bool WriteAnalogFirstCollision(const std::string& path, const ResponseTable& table,
                                             const SimulationExtras& extras) {
  // Validation table: the analog first-collision tally with its error, and
  // the quadrature in the once-scattered column.
  ResponseTable analog = table;
  // The copy keeps the grids and the once-scattered column; only the values, their errors and the
  // provenance are replaced.
  analog.provenance = "analog first collision: " + table.provenance;
  for (std::size_t i = 0; i < analog.value.size(); ++i) {
    analog.value[i] = extras.analogFirst[i];
    // The tally carries an absolute error while the table format wants a relative one: 2e-20 with
    // error 1e-21 becomes 0.05. A tally of zero gets 0, which avoids the division.
    analog.relativeError[i] =
        extras.analogFirst[i] > 0 ? extras.analogFirstError[i] / extras.analogFirst[i] : 0;
  }
  return WriteResponseTable(path, analog);
}

}  // namespace

std::string ResponseTablePath(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose
             ? std::string(kResponseTablePath)
             : "data/response/" + std::string(DoseQuantityName(quantity)) + "-response.txt";
}

std::string CoefficientFolder(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose ? std::string("data")
                                            : "data/" + std::string(DoseQuantityName(quantity));
}

// Worked out when asked, not during parsing, so the default follows --quantity wherever it stands
// on the command line.
std::string ResponseTableOut(const SimulateCommand& command) {
  return command.out.empty() ? ResponseTablePath(command.options.quantity) : command.out;
}

// The optional from ParseDoseQuantity is dereferenced without a test. The IsMember check runs
// before the callback and admits only the listed names, so a name added to that list must also be
// known to ParseDoseQuantity.
void AddQuantityOption(CLI::App& app, DoseQuantity& quantity, const std::string& what) {
  app.add_option_function<std::string>(
         "--quantity",
         [&quantity](const std::string& name) { quantity = *ParseDoseQuantity(name); },
         "dose quantity " + what +
             ": absorbed dose in air (rad), ambient dose equivalent H*(10) (ICRP 74), effective "
             "dose in AP or ISO irradiation (ICRP 116), in Sv")
      ->check(CLI::IsMember({"air-dose", "h10", "effective-ap", "effective-iso"}).description(""))
      ->type_name("air-dose|h10|effective-ap|effective-iso")
      ->default_str("air-dose");
}

// Registers the options with references to c and its members, so c must stay in place until
// parsing is done. Most values are written straight into c.options; the distance count, the output
// paths and --no-split wait in c until RunSimulation applies them.
void AddSimulateOptions(CLI::App& app, SimulateCommand& c) {
  SimulationOptions& o = c.options;
  // hardware_concurrency may return 0 when the number is unknown, hence the lower limit of 1.
  o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  o.progress = true;
  app.add_option("--histories", o.histories, "histories per source energy")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
  app.add_option("--seconds", o.seconds,
                 "time budget of the whole run; chunks not started in time are skipped (the "
                 "result then depends on the machine: use --histories for a rebuild)")
      ->check(PositiveNumber());
  app.add_option("--threads", o.threads, "worker threads (default: all hardware threads)")
      ->check(WholeNumberFromTo(1, kMostThreads));
  app.add_option("--seed", o.seed,
                 "run seed: with the energy and the chunk index it fixes each "
                 "chunk's random stream")
      ->check(WholeNumberAtLeast(0))
      ->capture_default_str();
  app.add_option_function<std::string>(
      "--energies",
      [&o](const std::string& text) {
        // The list is parsed straight into o.energies and the range is tested afterwards, so one
        // energy out of range refuses the whole list. Throwing ValidationError makes it an
        // ordinary command-line error.
        if (!ParsePositiveList(text, o.energies) ||
            std::any_of(o.energies.begin(), o.energies.end(), [](double E) {
              return E < kLowestSourceEnergy || E > kHighestSourceEnergy;
            })) {
          throw CLI::ValidationError("--energies", "needs energies from 0.01 to 100 MeV separated "
                                                   "by commas, not " +
                                                       text);
        }
      },
      "comma-separated source energies in MeV (default: both coefficient grids)");
  // Only the count is stored here. Two is the least that can hold both ends, 1 m and 3000 m.
  app.add_option("--distances", c.distanceCount,
                 "number of distances, log-spaced from 1 m to 3000 m")
      ->check(WholeNumberFromTo(2, kMostDistances))
      ->capture_default_str();
  app.add_option("--chunk", o.chunkSize,
                 "histories per chunk; part of the random streams, so part of the result")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
  app.add_option("--data", o.dataFolder, "folder of the cross-section data")->capture_default_str();
  AddQuantityOption(app, o.quantity, "scored (the fluence-to-quantity response function)");
  app.add_option(
         "--conversion-data", o.conversionFolder,
         "folder of the ICRP conversion coefficient tables (quantities other than air-dose)")
      ->capture_default_str();
  app.add_option("--out", c.out, "response table written")
      ->default_str(std::string(kResponseTablePath) +
                    " (other quantities: " + "data/response/QUANTITY-response.txt)");
  app.add_flag(
      "--no-bremsstrahlung", [&o](std::int64_t) { o.bremsstrahlung = false; },
      "leave out the bremsstrahlung of secondary electrons");
  app.add_option_function<std::string>(
         "--electrons",
         [&o](const std::string& name) {
           // Every name other than condensed-history selects the starting-point model; the
           // IsMember check is what limits the names to two, so a third model needs its own branch
           // here.
           o.electrons = name == "condensed-history" ? ElectronModel::kCondensedHistory
                                                     : ElectronModel::kStartingPoint;
         },
         "what a secondary electron emits: thick-target bremsstrahlung at its starting point, "
         "or bremsstrahlung along its condensed-history track (multiple scattering, continuous "
         "loss; positrons annihilate at the track's end)")
      ->check(CLI::IsMember({"starting-point", "condensed-history"}).description(""))
      ->type_name("starting-point|condensed-history")
      ->default_str("starting-point");
  // Zero is refused here because RunSimulation uses it as the value for no splitting, which has
  // its own flag.
  app.add_option("--split", o.splitShellMeanFreePaths,
                 "radial splitting: the importance doubles every M mean free paths of the source "
                 "energy")
      ->check(PositiveNumber())
      ->capture_default_str();
  app.add_flag("--no-split", c.noSplit, "no radial splitting and roulette");
  app.add_option_function<double>(
         "--averaging-radius",
         [&o](double f) {
           // One number sets two limits on the radius: F = 0.01 means 1 % of the distance and at
           // most 0.1 mean free paths. They keep the ratio 10 only while both are set together.
           o.sphereFraction = f;
           o.sphereMeanFreePaths = 10.0 * f;
         },
         "averaging radius of the ring detectors as a fraction F of the distance (at most 10 F "
         "mean "
         "free paths); collisions inside score the tube mean of 1/L^2")
      ->check(PositiveNumberUpTo(kLargestAveragingFraction))
      ->default_str("0.01");
  app.add_option("--stretch", o.pathStretching,
                 "exponential transform along the outward radius, from 0 (off) up to 1")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            return !text.empty() && *end == '\0' && v >= 0 && v < 1
                       ? ""
                       : "needs a number from 0 up to (not including) 1, not " + text;
          },
          "0<=P<1"))
      ->capture_default_str();
  app.add_flag("--detector-roulette,!--no-detector-roulette", o.detectorRoulette,
               "split photons score detectors of lower importance shells by roulette "
               "(probability 2^-shell difference, weight 2^shell difference)")
      ->capture_default_str();
  app.add_option("--score-roulette", o.scoreRouletteTarget,
                 "next-event roulette by contribution: a score whose bound is below T times the "
                 "detector's deterministic part (R1 and first-collision annihilation) is played "
                 "for with probability bound / target (0: off)")
      ->check(NonNegativeNumber())
      ->capture_default_str();
  app.add_option("--bremsstrahlung-roulette", o.bremsstrahlungRouletteFraction,
                 "bremsstrahlung emission roulette: electrons radiate with probability "
                 "min(1, radiated energy / (F x the energy of the photon that set them in motion)) "
                 "(0: off)")
      ->check(NonNegativeNumber())
      ->capture_default_str();
  app.add_flag("--annihilation-quadrature,!--no-annihilation-quadrature",
               o.annihilationByQuadrature,
               "the uncollided annihilation photons of the first collision by quadrature along the "
               "beam, like R1, instead of Monte Carlo")
      ->capture_default_str();
  app.add_option_function<std::string>(
         "--more-histories",
         [&o](const std::string& text) {
           // Throwing on a bad pair ends the parse, so a half-written energy and factor never
           // reach a run.
           if (!ParsePositivePair(text, o.moreHistoriesEnergy, o.moreHistoriesFactor)) {
             throw CLI::ValidationError("--more-histories",
                                        "needs E:F, a positive energy in MeV and a positive "
                                        "factor, not " +
                                            text);
           }
         },
         "E:F: F times the histories at the source energies up to E MeV")
      ->default_str(MoreHistoriesText(o));
  app.add_option_function<std::string>(
      "--energy-window",
      [&o](const std::string& text) {
        // Equal bounds are refused too, since the window leaves out its upper end and would be
        // empty. For the same reason 0.1:0.2 and 0.2:0.3 adjoin without counting a photon at 0.2
        // MeV twice.
        if (!ParsePositivePair(text, o.windowLow, o.windowHigh) || o.windowHigh <= o.windowLow) {
          throw CLI::ValidationError("--energy-window",
                                     "needs E1:E2, energies in MeV with 0 < E1 < E2, not " + text);
        }
      },
      "validation: score only the photons arriving with energy from E1 up to (not "
      "including) E2 MeV: one bin of the spectrum at the detector");
  app.add_option("--analog-first-out", c.analogOut,
                 "validation: also score the first collision by analog sampling and write that "
                 "tally (value, error) with the quadrature to this file");
  app.add_flag(
      "--quiet", [&o](std::int64_t) { o.progress = false; }, "no progress lines");
}

// Takes the command by value, so the settings derived here do not reach the caller's copy. They
// must all be in place before SimulateResponse; the files are written only after it succeeds, the
// main table first.
int RunSimulation(SimulateCommand c) {
  SimulationOptions& options = c.options;
  // Applied after parsing, so --no-split wins over --split in whatever order they are given.
  if (c.noSplit) {
    options.splitShellMeanFreePaths = 0;
  }
  // The analog tally is scored only when a file was named for it, and the write below depends on
  // the same condition.
  options.analogFirstCollision = !c.analogOut.empty();
  options.distances = DefaultDistances(c.distanceCount);
  ResponseTable table;
  SimulationExtras extras;
  std::string error;
  if (!SimulateResponse(options, table, extras, error)) {
    std::fprintf(stderr, "talmero-lbrf simulate: %s\n", error.c_str());
    return 1;
  }
  const std::string out = ResponseTableOut(c);
  if (!WriteResponseTable(out, table)) {
    std::fprintf(stderr, "talmero-lbrf simulate: cannot write %s.\n", out.c_str());
    return 1;
  }
  // If this second file fails, the command returns 1 although the main table has already been
  // written.
  if (!c.analogOut.empty() && !WriteAnalogFirstCollision(c.analogOut, table, extras)) {
    std::fprintf(stderr, "talmero-lbrf simulate: cannot write %s.\n", c.analogOut.c_str());
    return 1;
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
