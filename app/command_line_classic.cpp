// The classic command line of a build without options: every argument is a
// name for a blank file-name answer.
#include "app/command_line.h"

namespace talmero {

bool CommandLineOptionsBuiltIn() {
  return false;
}

CommandLineParse ParseCommandLine(std::span<const std::string> arguments) {
  CommandLineParse parse;
  parse.options.names.assign(arguments.begin(), arguments.end());
  return parse;
}

std::string UsageText(const std::string& footer) {
  return "Usage: talmero [NAME ...]\n\n" + footer;
}

}  // namespace talmero
