// The classic command line of a build without options: every argument is a
// name for a blank file-name answer.
#include "app/command_line.h"

namespace talmero {

bool CommandLineOptionsBuiltIn() {
  return false;
}

CommandLineParse ParseCommandLine(std::span<const std::string> arguments) {
  CommandLineParse parse;
  parse.options.arguments.assign(arguments.begin(), arguments.end());
  parse.options.names.assign(arguments.begin(), arguments.end());
  return parse;
}

std::string UsageText(const std::string& footer) {
  return "Usage: talmero [NAME ...]\n\n" + footer;
}

std::optional<double> PhotonsPerHour(const CommandLine& options) {
  if (!options.activity) {
    return std::nullopt;
  }
  return *options.activity * options.photonsPerDecay.value_or(1.0) * 3600.0;
}

}  // namespace talmero
