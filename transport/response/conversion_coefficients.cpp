// Reading and log-log interpolation of conversion-coefficient tables.
#include "transport/response/conversion_coefficients.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace talmero::lbrf {

// Holds one energy-to-coefficient curve and evaluates it by straight lines in log-log space.
// ReadConversionCoefficients parses a text table, keeps one column and hands it to the
// constructor, which checks it once. At then relies on those checks and does not repeat them: it
// needs two points for a segment, and positive, strictly increasing energies for its logs and
// divisions.
ConversionCoefficients::ConversionCoefficients(std::vector<double> energy,
                                               std::vector<double> coefficient)
    : energy_(std::move(energy)), coefficient_(std::move(coefficient)) {
  if (energy_.size() < 2 || energy_.size() != coefficient_.size()) {
    throw std::invalid_argument("A conversion table needs two or more energies, one value each.");
  }
  for (std::size_t i = 0; i < energy_.size(); ++i) {
    // The negated comparisons also reject NaN, which would pass a plain `<= 0` test.
    if (!(energy_[i] > 0) || !(coefficient_[i] > 0) || (i > 0 && !(energy_[i] > energy_[i - 1]))) {
      throw std::invalid_argument(
          "A conversion table needs increasing positive energies and positive values.");
    }
  }
}

// E must be positive, since its logarithm is taken.
double ConversionCoefficients::At(double E) const {
  // Segment [i, i + 1] holding E; the end segments continue outside the table.
  const auto upper = std::upper_bound(energy_.begin(), energy_.end(), E);
  std::size_t j = static_cast<std::size_t>(upper - energy_.begin());
  if (j > 0 && energy_[j - 1] == E) {
    return coefficient_[j - 1];  // a table energy: its value, not a round trip through logs
  }
  // With three energies, E below the table gives j = 0, raised to 1, and E above it gives 3,
  // lowered to 2.
  j = std::clamp<std::size_t>(j, 1, energy_.size() - 1);
  const std::size_t i = j - 1;
  const double t = std::log(E / energy_[i]) / std::log(energy_[j] / energy_[i]);
  // Between (1, 2) and (4, 8), E = 2 gives t = 0.5 and the value 4.
  return std::exp(std::log(coefficient_[i]) + t * std::log(coefficient_[j] / coefficient_[i]));
}

// `column` counts from 1 up to `columns`, because row[0] is the energy.
ConversionCoefficients ReadConversionCoefficients(const std::string& path, int columns,
                                                  int column) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error("Cannot open the conversion coefficients " + path + ".");
  }
  std::vector<double> energy, coefficient;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::vector<double> row;
    double v = 0;
    while (fields >> v) {
      row.push_back(v);
    }
    // A field that is not a number stops the extraction before the end of the line, so eof() is
    // false and the line is rejected, as is a comment after the numbers.
    if (!fields.eof() || row.size() != static_cast<std::size_t>(columns) + 1) {
      throw std::runtime_error("Line " + std::to_string(lineNumber) + " of " + path +
                               " is not an energy and " + std::to_string(columns) +
                               " coefficients.");
    }
    energy.push_back(row[0]);
    coefficient.push_back(row[static_cast<std::size_t>(column)]);
  }
  // Rethrown to add the path; a file without data rows also ends up here.
  try {
    return ConversionCoefficients(std::move(energy), std::move(coefficient));
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace talmero::lbrf
