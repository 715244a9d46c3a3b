// The stated accuracy of a coefficient set (its accuracy.txt beside
// LOWGAM.DAT, made from the fit report's dose check): per energy, the RMS and
// largest deviation (%) of the fitted response's dose from the calculated
// response's, from 10 m to the end of the fitted range for an isotropic
// point source and upward cones of 60, 30 and 10 degrees, and from 1 to 10 m
// for the point source. The HTML run report states the rows that bracket a
// case's energies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talmero {

struct Deviation {
  double rms = 0;      // %
  double largest = 0;  // %
};

struct AccuracyRow {
  double energy = 0;                        // MeV
  double rangeEnd = 0;                      // m at 0.0012 g/cm^3: min(3000 m, 20 mean free paths)
  Deviation point, cone60, cone30, cone10;  // from 10 m to rangeEnd
  Deviation near;                           // point source, 1 to 10 m
  bool onGrid = true;                       // an energy of the coefficient files, else interpolated
};

struct AccuracyTable {
  std::vector<AccuracyRow> rows;
  std::string header;  // the file's comment lines: what the figures are, whence
};

// The table of an accuracy file's text, or nothing where a line is malformed.
[[nodiscard]] std::optional<AccuracyTable> ParseAccuracyTable(std::string_view text);

// The rows that state the accuracy at the given energies: for each energy the
// grid row at it, or the grid rows on either side and the off-grid rows
// between them (the program interpolates there); in order of energy, each
// row once.
[[nodiscard]] std::vector<AccuracyRow> RowsForEnergies(const AccuracyTable& table,
                                                       const std::vector<double>& energies);

}  // namespace talmero
