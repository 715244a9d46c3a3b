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

// A whole number from `least` to `most`: counts that size what is allocated
// or started (distances, threads) are bounded before anything is.
CLI::Validator WholeNumberFromTo(long long least, long long most);

// A finite number above 0 and at most `most`.
CLI::Validator PositiveNumberUpTo(double most);

// A finite number above 0.
CLI::Validator PositiveNumber();

// A finite number of at least 0.
CLI::Validator NonNegativeNumber();

// "a,b,c" as positive numbers; false for an empty item or anything else.
[[nodiscard]] bool ParsePositiveList(const std::string& text, std::vector<double>& values);

// True when two names lead to the same file: the same existing file, or the
// same path once made absolute (symbolic links followed where they exist).
// An output that is one of the command's inputs would replace it.
[[nodiscard]] bool SameFilePath(const std::string& a, const std::string& b);

}  // namespace talmero::lbrf
