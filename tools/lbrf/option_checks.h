// Checks of command-line values shared by the commands of talmero-lbrf, with
// messages in the generator's words: a count must be a positive whole number,
// a seed a whole number of at least 0, a length or time a positive number,
// and a list of energies positive numbers separated by commas.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace talmero::lbrf {

// A whole number of at least `least` (1 for counts, 0 for seeds).
CLI::Validator WholeNumberAtLeast(long long least);

// A finite number above 0.
CLI::Validator PositiveNumber();

// A finite number of at least 0.
CLI::Validator NonNegativeNumber();

// "a,b,c" as positive numbers; false for an empty item or anything else.
[[nodiscard]] bool ParsePositiveList(const std::string& text, std::vector<double>& values);

}  // namespace talmero::lbrf
