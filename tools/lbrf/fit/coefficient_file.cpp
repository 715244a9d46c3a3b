// Coefficient file text: label "  0.0200 MeV", then records "   0.50  a  b  c".
#include "tools/lbrf/fit/coefficient_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace talmero::lbrf {

// The width of 17 also separates the columns: -1.23456789E-03 takes 15 characters, leaving two
// blanks before it.
std::string FormatCoefficient(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%17.8E", value);
  return buffer;
}

double RoundToWritten(double value) {
  return std::strtod(FormatCoefficient(value).c_str(), nullptr);
}

std::string CoefficientFileText(const CoefficientSet& set, const std::vector<GridPointFit>& fits) {
  std::string text;
  char buffer[64];
  // Runs through `fits` across all energies; at() throws if there are too few.
  std::size_t k = 0;
  for (double E : set.energies) {
    std::snprintf(buffer, sizeof buffer, "%9.4f MeV\n", E);
    text += buffer;
    for (double phi : set.angles) {
      const GridPointFit& fit = fits.at(k++);
      std::snprintf(buffer, sizeof buffer, "%7.2f", phi);
      text += buffer;
      text += FormatCoefficient(fit.coefficients.a);
      text += FormatCoefficient(fit.coefficients.b);
      text += FormatCoefficient(fit.coefficients.c);
      text += '\n';
    }
  }
  return text;
}

bool WriteCoefficientFile(const std::string& path, const CoefficientSet& set,
                          const std::vector<GridPointFit>& fits) {
  // Checked before opening, since opening truncates an existing file.
  if (fits.size() != set.energies.size() * set.angles.size()) {
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return false;
  }
  out << CoefficientFileText(set, fits);
  // Flushing here lets a late write error, such as a full disk, reach the return value.
  return static_cast<bool>(out.flush());
}

namespace {

// One set's file: per energy a label line, then angle, a, b, c per angle.
bool ReadCoefficientFile(const std::string& path, const CoefficientSet& set, LbrfTables& tables) {
  std::ifstream in(path);
  // Set numbers start at 1, table indices at 0.
  const std::size_t s = static_cast<std::size_t>(set.number - 1);
  std::string line;
  for (std::size_t i = 0; i < set.energies.size(); ++i) {
    // A file that could not be opened fails here too. The label's text is not compared with the
    // energy.
    if (!std::getline(in, line)) {
      return false;
    }
    for (std::size_t j = 0; j < set.angles.size(); ++j) {
      double angle = 0.0;
      // The angle is read only to step over it; position in the file decides the index.
      if (!(in >> angle >> tables.a[s][i][j] >> tables.b[s][i][j] >> tables.c[s][i][j])) {
        return false;
      }
    }
    // Without this the next getline would return the rest of this record instead of the label.
    std::getline(in, line);  // the end of the last record
  }
  return true;
}

}  // namespace

bool ReadCoefficientFiles(const std::string& folder, LbrfTables& tables) {
  tables = LbrfTables{};
  for (const CoefficientSet& set : CoefficientSets()) {
    if (!ReadCoefficientFile(folder + "/" + set.fileName, set, tables)) {
      return false;
    }
  }
  return true;
}

}  // namespace talmero::lbrf
