// The command line through CLI11: only long options, so that every argument
// that does not start with "--" stays a name for blank file-name answers, in
// the order given.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "core/version.h"

namespace talmero {
namespace {

// CLI11 lists no positional arguments, since the names are its extras.
class UsageFormatter : public CLI::Formatter {
public:
  // CLI11 calls this while it builds the text of app.help(), so the usage line that UsageText
  // returns comes from here; a fixed line needs nothing from the app passed in.
  std::string make_usage(const CLI::App*, std::string) const override {
    return "\nUsage: talmero [OPTIONS] [NAME ...]\n";
  }
};

// subtle: CLI11 takes "--csv --quiet" as the file name "--quiet"; a value
// that is empty or looks like an option means the value is missing.
const CLI::Validator& PresentValue() {
  // One static instance serves every option, and its empty description adds nothing to the
  // placeholder shown in the help.
  static const CLI::Validator validator(
      [](const std::string& value) {
        // An empty string tells CLI11 that the value is accepted. A single dash passes here, so
        // `--activity -5` reaches the number check and is refused there as not positive, not as
        // missing.
        return value.empty() || value.starts_with("--") ? std::string("needs a value")
                                                        : std::string();
      },
      "", "present value");
  return validator;
}

// A number above 0 and at most the limit (an activity, a yield). The limits
// keep the source photons per hour, and every dose rate made from them,
// finite: an infinity or an overflowing product would print as "inf".
CLI::Validator PositiveValueUpTo(double limit, const std::string& limitText) {
  // The limit and its text are captured by value because CLI11 keeps the validator, and runs it
  // during the parse, long after the arguments of this call are gone.
  return CLI::Validator(
      [limit, limitText](const std::string& value) {
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // After strtod, end must stand on the terminating null, so "12abc" is refused for what
        // follows the number. The test is written as !(number > 0) rather than number <= 0 so that
        // "nan", for which every comparison is false, is refused too.
        if (value.empty() || *end != '\0' || !(number > 0)) {
          return "needs a positive number, not " + value;
        }
        // "inf" is above 0 and gets this far, as does "1e400", which strtod turns into infinity;
        // both fail here. With the limit 1e30, 1e31 gives "needs a number up to 1e30, not 1e31".
        if (!(number <= limit)) {
          return "needs a number up to " + limitText + ", not " + value;
        }
        return std::string();
      },
      "", "positive value");
}

// Far above any source there is (1e30 Bq is some 3e19 Ci) and any yield.
constexpr double kActivityLimit = 1e30;
// At both limits PhotonsPerHour gives 1e30 x 1e6 x 3600 = 3.6e39, far below the largest double,
// about 1.8e308. The limits also stand as text in the help and in the calls of PositiveValueUpTo,
// so change them together.
constexpr double kPhotonsPerDecayLimit = 1e6;

// A flag, given at most once.
CLI::Option* AddFlag(CLI::App& app, const std::string& name, bool& value,
                     const std::string& description) {
  // The policy is set explicitly so that `--quiet --quiet` is a parse error instead of being
  // accepted as one flag.
  return app.add_flag(name, value, description)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

// An option with one value, given at most once.
template <class T>
CLI::Option* AddValueOption(CLI::App& app, const std::string& name, T& value,
                            const std::string& description, const std::string& valueName) {
  // A repeated option is refused by CLI11's default policy for single values. PresentValue is
  // attached first and CLI11 stops at the first failed check, so a missing value is reported as
  // such before a caller's own range or word check sees it. Where T is a std::optional, it stays
  // empty unless the option is given.
  return app.add_option(name, value, description)->type_name(valueName)->check(PresentValue());
}

#if TALMERO_WITH_MONTE_CARLO
// The Monte Carlo reference: --monte-carlo turns it on, the --mc-... options
// set it up.
void DeclareMonteCarloOptions(CLI::App& app, CommandLine& options) {
  // The callbacks below capture mc by reference, which refers to options.monteCarlo itself and not
  // to this local name. They therefore stay valid after the function returns, as long as options
  // lives.
  MonteCarloSettings& mc = options.monteCarlo;
  // The count goes to an optional of its own, because its presence is what turns the reference on;
  // ParseCommandLine copies it to monteCarlo.histories afterwards.
  AddValueOption(app, "--monte-carlo", options.monteCarloHistories,
                 "Also run every case in 3-D photon transport with at most N histories: the "
                 "report's Monte Carlo section, CSV and JSON fields mc_...",
                 "N")
      ->check(CLI::PositiveNumber.description(""));
  AddValueOption(app, "--mc-seconds", mc.seconds,
                 "Monte Carlo time budget S per case (the result then depends on the machine)", "S")
      ->check(PositiveValueUpTo(1e7, "1e7"));
  AddValueOption(app, "--mc-error", mc.targetError,
                 "Stop the Monte Carlo once the farthest row's relative error is at most E", "E")
      ->check(PositiveValueUpTo(1, "1"));
  AddValueOption(app, "--mc-threads", mc.threads,
                 "Monte Carlo threads, of each rank under mpirun (the result is the same)", "N")
      ->check(CLI::PositiveNumber.description(""));
  AddValueOption(app, "--mc-seed", mc.seed, "Monte Carlo run seed (default 20261225)", "N");
  AddValueOption(app, "--mc-walls", mc.wallMaterial,
                 "Walls: black (the method's, the default), concrete, water, iron or lead", "M")
      ->check(CLI::IsMember({"black", "concrete", "water", "iron", "lead"}).description(""));
  AddValueOption(app, "--mc-wall-thickness", mc.wallThickness,
                 "Thickness CM of material walls (default 30 cm)", "CM")
      ->check(PositiveValueUpTo(1e5, "1e5"));
  AddFlag(app, "--mc-ground", mc.ground,
          "A ground half-space under the structure (soil: 75% SiO2, 15% Al2O3, 10% H2O by mass)");
  AddValueOption(app, "--mc-ground-composition", mc.groundComposition,
                 "Ground elements by mass, Z:w,Z:w,... (default the soil)", "LIST");
  AddValueOption(app, "--mc-ground-density", mc.groundDensity,
                 "Ground density RHO (g/cm^3, default 1.6)", "RHO")
      ->check(PositiveValueUpTo(30, "30"));
  AddValueOption(app, "--mc-source-height", mc.sourceHeight,
                 "Source height H above the ground (m, default 1); the structure stands on it", "H")
      ->check(PositiveValueUpTo(1e4, "1e4"));
  // A flag bound to a bool would set it to true; this one has to clear its field, hence the
  // callback. It bypasses AddFlag and so sets the policy against repeats itself.
  app.add_flag_function(
         "--mc-no-bremsstrahlung", [&mc](std::int64_t) { mc.bremsstrahlung = false; },
         "Leave out the bremsstrahlung of secondary electrons")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  app.add_flag_function(
         "--mc-no-weight-window", [&mc](std::int64_t) { mc.weightWindow = false; },
         "Importance shells about the source instead of the line-beam weight window")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  // CLI11 runs the checks before the callback, so a word other than "condensed-history" can only
  // be "starting-point" here. A third word added to IsMember would silently count as
  // starting-point until the callback handles it.
  app.add_option_function<std::string>(
         "--mc-electrons",
         [&mc](const std::string& model) { mc.electronTracks = model == "condensed-history"; },
         "Bremsstrahlung of secondary electrons: starting-point (thick target where the electron "
         "is set in motion, the default) or condensed-history (along the electron's track)")
      ->type_name("M")
      ->check(PresentValue())
      ->check(CLI::IsMember({"starting-point", "condensed-history"}).description(""))
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  AddValueOption(app, "--mc-data", mc.dataFolder,
                 "Folder of the cross sections (default: data/xs, else xs in TALMERO_DATA or in "
                 "the installed data folder)",
                 "DIR");
}
#endif

// Every option of the program. To add one: a field in CommandLine, one
// declaration here (AddValueOption for an option with a value, AddFlag for a
// flag), and its use in the program; --help lists it from here.
void DeclareOptions(CLI::App& app, CommandLine& options) {
  // CLI11's own help flag is removed first, since it already holds the name --help. It would also
  // throw during the parse, and ParseCommandLine would take that for an error; the plain flag
  // below just sets options.help.
  app.set_help_flag();
  // Without this CLI11 would refuse names as unexpected arguments. It lets unknown options through
  // as well, so ParseCommandLine has to sort them out of app.remaining().
  app.allow_extras();
  // The formatter is replaced before the column width is set, because the width belongs to the
  // formatter object and would be lost with the old one.
  app.formatter(std::make_shared<UsageFormatter>());
  app.get_formatter()->column_width(22);
  AddFlag(app, "--help", options.help, "Show this help");
  AddFlag(app, "--version", options.version,
          "Show the version and the coefficient files to be loaded");
  AddValueOption(app, "--input", options.input,
                 "Run the problem data file FILE (no entry-mode question)", "FILE");
  AddFlag(app, "--quiet", options.quiet,
          "Report only to the report file (console: prompts, errors)");
  AddValueOption(app, "--csv", options.csv, "Also write the dose tables to FILE as CSV", "FILE");
  // The result of QuantityOfName is dereferenced without a test, which relies on the IsMember
  // check having passed first. Each word in that list must therefore be one that QuantityOfName
  // knows.
  app.add_option_function<std::string>(
         "--quantity",
         [&options](const std::string& name) { options.quantity = *QuantityOfName(name); },
         "Dose quantity: air-dose (rad and R, the default), h10 (H*(10)), effective-ap or "
         "effective-iso (effective dose), in Sv")
      ->type_name("Q")
      ->check(CLI::IsMember({"air-dose", "h10", "effective-ap", "effective-iso"}).description(""));
  app.add_option_function<std::string>(
         "--response",
         [&options](const std::string& word) {
           options.response =
               word == "table" ? ResponseModelKind::kTable : ResponseModelKind::kClassic;
         },
         "Line-beam response: classic (the three-parameter form, the default) or table (the "
         "tabulated set LBRF-TABLE.BIN beside the coefficient files)")
      ->type_name("M")
      ->check(CLI::IsMember({"classic", "table"}).description(""));
  AddValueOption(app, "--response-tolerance", options.responseTolerance,
                 "With --response table: the relative tolerance FRACTION (1e-6 to 0.1, default "
                 "0.001) to which two successive rules of a row's direction integral must agree "
                 "(Gauss orders up to 32, then the 32-point rule on 2, 4, 8 panels)",
                 "FRACTION")
      ->check(CLI::Validator(
          [](const std::string& value) {
            char* end = nullptr;
            const double number = std::strtod(value.c_str(), &end);
            // Both bounds are included and NaN is refused, as its comparisons are false. The
            // bounds come from the constants, but the message and the help spell them out as 1e-6
            // and 0.1, so a change of the constants needs both texts changed.
            if (value.empty() || *end != '\0' || !(number >= kLeastTableDirectionTolerance) ||
                !(number <= kGreatestTableDirectionTolerance)) {
              return "needs a fraction from 1e-6 to 0.1, not " + value;
            }
            return std::string();
          },
          "", ""));
  AddValueOption(
      app, "--activity", options.activity,
      "Source activity BQ (Bq, up to 1e30): the CSV, JSON and plot give dose rates per hour too",
      "BQ")
      ->check(PositiveValueUpTo(kActivityLimit, "1e30"));
  AddValueOption(app, "--photons-per-decay", options.photonsPerDecay,
                 "Photons per decay Y (up to 1e6) with --activity; the group frequencies must "
                 "then be the groups' shares of the photons, summing to 1 (without Y they are "
                 "photons per decay)",
                 "Y")
      ->check(PositiveValueUpTo(kPhotonsPerDecayLimit, "1e6"));
  // Every unit is accepted here whatever the quantity, because --quantity may still follow on the
  // command line. Whether the two fit is checked after the parse.
  app.add_option_function<std::string>(
         "--rate-unit",
         [&options](const std::string& name) { options.rateUnit = DoseRateUnitOfName(name); },
         "Unit of the dose rates with --activity: uSv/h, mSv/h, mSv/y (8760 h), mrem/h or Sv/h "
         "(the default) for a quantity in Sv; Gy/h (the default) or R/h for air-dose")
      ->type_name("U")
      ->check(CLI::IsMember({"Sv/h", "uSv/h", "mSv/h", "mSv/y", "mrem/h", "Gy/h", "R/h"})
                  .description(""));
  AddValueOption(app, "--html", options.html,
                 "Also write the run report to FILE as one HTML page (inputs, data files, "
                 "accuracy, dose rates, plot)",
                 "FILE");
#if TALMERO_WITH_TOML
  // In a build without TOML these two are not declared, so `--case` ends among the extras and is
  // reported as an unknown option. The fields stay empty and the checks on them in
  // ParseCommandLine never apply.
  AddValueOption(app, "--case", options.caseFile,
                 "Run the case file FILE (keywords and units, TOML; no question)", "FILE");
  AddValueOption(app, "--write-classic", options.writeClassic,
                 "With --case: write its classic problem data file to FILE, run nothing", "FILE");
#endif
  AddValueOption(app, "--to-case", options.toCase,
                 "Write the problem data file FILE as a case file to the standard output", "FILE");
#if TALMERO_WITH_JSON
  AddValueOption(app, "--json", options.json,
                 "Also write the cases and dose tables to FILE as JSON", "FILE");
#endif
#if TALMERO_WITH_PLOT
  AddValueOption(app, "--plot", options.plot,
                 "Also plot dose against distance to FILE (SVG; PNG if .png)", "FILE");
#endif
#if TALMERO_WITH_MONTE_CARLO
  DeclareMonteCarloOptions(app, options);
#endif
}

}  // namespace

// command_line_classic.cpp defines the same functions, so a program links one of the two sources,
// not both.
bool CommandLineOptionsBuiltIn() {
  return true;
}

// Works in three steps: CLI11 fills the fields, then the rules between options are checked, then
// the extras become names. The first error found returns at once and may leave the options partly
// filled, so they are meaningful only when error is empty.
CommandLineParse ParseCommandLine(std::span<const std::string> arguments) {
  CommandLineParse parse;
  parse.options.arguments.assign(arguments.begin(), arguments.end());
  CLI::App app;
  // The app now holds references to the fields of parse.options, so parse must stay in place until
  // the parsing is done.
  DeclareOptions(app, parse.options);
  // CLI11 takes the arguments in reverse order.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    // This overload uses up the vector it is given; the arguments as typed were copied to
    // options.arguments beforehand.
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    parse.error = error.what();
    return parse;
  }
  // A yield alone would be lost without notice, since PhotonsPerHour gives nothing without an
  // activity.
  if (parse.options.photonsPerDecay && !parse.options.activity) {
    parse.error = "--photons-per-decay needs --activity";
    return parse;
  }
  if (parse.options.rateUnit && !parse.options.activity) {
    parse.error = "--rate-unit needs --activity";
    return parse;
  }
  // Needs the final quantity, including its default: `--activity 1e9 --rate-unit mSv/h` without
  // --quantity is refused, because the quantity is then the air dose.
  if (parse.options.rateUnit &&
      !UnitFitsQuantity(*parse.options.rateUnit, parse.options.quantity)) {
    parse.error = "--rate-unit " + std::string(DoseRateUnitName(*parse.options.rateUnit)) +
                  " does not fit --quantity " + std::string(QuantityName(parse.options.quantity)) +
                  " (air-dose takes Gy/h or R/h; h10, effective-ap and effective-iso take Sv/h, "
                  "uSv/h, mSv/h, mSv/y or mrem/h)";
    return parse;
  }
  if (parse.options.writeClassic && !parse.options.caseFile) {
    parse.error = "--write-classic needs --case";
    return parse;
  }
  // Quantity and response have defaults, so their fields cannot tell `--quantity air-dose` from no
  // option at all; the counts can. --photons-per-decay and --rate-unit are not listed because they
  // need --activity, which is refused here.
  if (parse.options.caseFile && (parse.options.input || parse.options.activity ||
                                 app.count("--quantity") > 0 || app.count("--response") > 0)) {
    parse.error = "--case gives the cases, their quantity, model and sources: it takes no "
                  "--input, --quantity, --response or --activity";
    return parse;
  }
#if TALMERO_WITH_MONTE_CARLO
  // Going through the declared options by prefix covers a new --mc-... option without another line
  // here. --monte-carlo itself does not start with "--mc-" and is not caught.
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_name().starts_with("--mc-") && option->count() > 0 &&
        !parse.options.monteCarloHistories) {
      parse.error = option->get_name() + " needs --monte-carlo";
      return parse;
    }
  }
  // The count is needed because `--mc-electrons starting-point` merely sets electronTracks to
  // false, which does not show that the option was given.
  if (app.count("--mc-electrons") > 0 && !parse.options.monteCarlo.bremsstrahlung) {
    parse.error = "--mc-electrons names how electrons radiate: it takes no --mc-no-bremsstrahlung";
    return parse;
  }
  if (parse.options.monteCarloHistories) {
    parse.options.monteCarlo.histories = *parse.options.monteCarloHistories;
  }
  parse.options.monteCarloDataGiven = app.count("--mc-data") > 0;
#endif
  // CLI11 leaves the lone "--" among the extras, and it marks where names begin whatever they
  // start with. For `a -- --b` the names are "a" and "--b"; a second "--" is a name too.
  bool afterSeparator = false;
  for (const std::string& argument : app.remaining()) {
    if (!afterSeparator && argument == "--") {
      afterSeparator = true;
    } else if (!afterSeparator && argument.starts_with("--")) {
      // The argument is quoted whole, so `--foo=3` is reported with its value. The double dash is
      // tested before the single one, which would match it as well.
      parse.error = "unknown option " + argument;
      return parse;
    } else if (!afterSeparator && argument.starts_with("-")) {
      // subtle: a short option such as -q is no name: a file so called is ./-q.
      parse.error = "unknown option " + argument + " (a file of that name is ./" + argument + ")";
      return parse;
    } else {
      parse.options.names.push_back(argument);
    }
  }
  return parse;
}

// Nothing is parsed here: the options object just gives the declarations fields to bind to. As
// DeclareOptions serves both functions, the help lists exactly the options that this build
// accepts.
std::string UsageText(const std::string& footer) {
  CommandLine options;
  CLI::App app(std::string(kProgramTitle) +
               ": gamma-ray skyshine dose calculator.\n"
               "Without --input or --case the program asks for the case data at the keyboard or\n"
               "for a problem data file. A NAME answers, in order, a file-name question left\n"
               "blank. `talmero nuclides` lists the nuclide library, `talmero nuclides NAME` the\n"
               "groups a nuclide's photon lines become.");
  DeclareOptions(app, options);
  app.footer(footer);
  return app.help();
}

// For 1e9 Bq and 2 photons per decay this is 1e9 x 2 x 3600 = 7.2e12; without the yield it is
// 3.6e12.
std::optional<double> PhotonsPerHour(const CommandLine& options) {
  if (!options.activity) {
    return std::nullopt;
  }
  return *options.activity * options.photonsPerDecay.value_or(1.0) * 3600.0;
}

}  // namespace talmero
