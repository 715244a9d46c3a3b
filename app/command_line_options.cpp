// The command line through CLI11: only long options, so that every argument
// that does not start with "--" stays a name for blank file-name answers, in
// the order given.
#include <CLI/CLI.hpp>

#include "app/command_line.h"

namespace talmero {
namespace {

// CLI11 lists no positional arguments, since the names are its extras.
class UsageFormatter : public CLI::Formatter {
public:
  std::string make_usage(const CLI::App*, std::string) const override {
    return "\nUsage: talmero [OPTIONS] [NAME ...]\n";
  }
};

void DeclareOptions(CLI::App& app, CommandLine& options) {
  app.set_help_flag();
  app.allow_extras();
  app.formatter(std::make_shared<UsageFormatter>());
  app.get_formatter()->column_width(22);
  app.add_flag("--help", options.help, "Show this help");
  app.add_flag("--version", options.version,
               "Show the version and the coefficient files to be loaded");
  app.add_option("--input", options.input,
                 "Run the problem data file FILE (no entry-mode question)")
      ->type_name("FILE");
  app.add_flag("--quiet", options.quiet,
               "Report only to the report file (console: prompts, errors)");
  app.add_option("--csv", options.csv, "Also write the dose tables to FILE as CSV")
      ->type_name("FILE");
#if TALMERO_WITH_JSON
  app.add_option("--json", options.json,
                 "Also write the cases and dose tables to FILE as JSON")
      ->type_name("FILE");
#endif
#if TALMERO_WITH_PLOT
  app.add_option("--plot", options.plot,
                 "Also plot dose against distance to FILE (SVG; PNG if .png)")
      ->type_name("FILE");
#endif
}

// subtle: CLI11 takes "--csv --quiet" as the file name "--quiet"; a value
// that looks like an option means the value is missing.
std::string MisplacedValue(const CommandLine& options) {
  const std::pair<const char*, const std::optional<std::string>*> valued[] = {
      {"--input", &options.input},
      {"--csv", &options.csv},
      {"--json", &options.json},
      {"--plot", &options.plot}};
  for (const auto& [name, value] : valued) {
    if (*value && (value->value().starts_with("--") || value->value().empty())) {
      return std::string(name) + " needs a file name";
    }
  }
  return "";
}

}  // namespace

bool CommandLineOptionsBuiltIn() {
  return true;
}

CommandLineParse ParseCommandLine(std::span<const std::string> arguments) {
  CommandLineParse parse;
  CLI::App app;
  DeclareOptions(app, parse.options);
  // CLI11 takes the arguments in reverse order.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    parse.error = error.what();
    return parse;
  }
  bool afterSeparator = false;
  for (const std::string& argument : app.remaining()) {
    if (!afterSeparator && argument == "--") {
      afterSeparator = true;
    } else if (!afterSeparator && argument.starts_with("--")) {
      parse.error = "unknown option " + argument;
      return parse;
    } else {
      parse.options.names.push_back(argument);
    }
  }
  parse.error = MisplacedValue(parse.options);
  return parse;
}

std::string UsageText(const std::string& footer) {
  CommandLine options;
  CLI::App app("TALMERO 2.3: gamma-ray skyshine dose calculator.\n"
               "Without --input the program asks for the case data at the keyboard or for a\n"
               "problem data file. A NAME answers, in order, a file-name question left blank.");
  DeclareOptions(app, options);
  app.footer(footer);
  return app.help();
}

}  // namespace talmero
