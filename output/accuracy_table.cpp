/*
 * Parses accuracy text into rows, then picks the rows that bear on given energies. One malformed
 * data line rejects the whole text, so a returned table holds every data line, in file order. The
 * selection gathers pointers into the table's rows, so a row chosen for two energies is recognised
 * by its address, and copies the rows out at the end.
 */
#include "output/accuracy_table.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace talmero {
namespace {

std::optional<AccuracyRow> ParseRow(const std::string& line) {
  std::istringstream in(line);
  AccuracyRow row;
  std::string kind, extra;
  in >> row.energy >> row.rangeEnd;
  // The list order is the column order: with energy, range end and kind, a line has 13 fields.
  for (Deviation* d : {&row.point, &row.cone60, &row.cone30, &row.cone10, &row.near}) {
    in >> d->rms >> d->largest;
  }
  in >> kind;
  // Reading extra must fail: a 14th field rejects the line, while trailing blanks or a carriage
  // return pass.
  if (!in || (kind != "grid" && kind != "offgrid") || (in >> extra)) {
    return std::nullopt;
  }
  row.onGrid = kind == "grid";
  return row;
}

bool SameEnergy(double a, double b) {
  // The tolerance is relative: at 2 MeV, energies up to 0.0002 MeV apart match.
  return std::abs(a - b) <= 1e-4 * b;
}

}  // namespace

std::optional<AccuracyTable> ParseAccuracyTable(std::string_view text) {
  AccuracyTable table;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#")) {
      table.header += line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1) + "\n";
      continue;
    }
    if (line.find_first_not_of(" \r") == std::string::npos) {
      continue;
    }
    const std::optional<AccuracyRow> row = ParseRow(line);
    if (!row) {
      return std::nullopt;
    }
    table.rows.push_back(*row);
  }
  return table;
}

std::vector<AccuracyRow> RowsForEnergies(const AccuracyTable& table,
                                         const std::vector<double>& energies) {
  std::vector<const AccuracyRow*> grid;
  for (const AccuracyRow& row : table.rows) {
    if (row.onGrid) {
      grid.push_back(&row);
    }
  }
  // The search below takes the first row at or above E and its left neighbour, which bracket E
  // only in ascending order.
  std::sort(grid.begin(), grid.end(),
            [](const AccuracyRow* a, const AccuracyRow* b) { return a->energy < b->energy; });
  std::vector<const AccuracyRow*> chosen;
  for (const double E : energies) {
    const auto above = std::find_if(grid.begin(), grid.end(),
                                    [E](const AccuracyRow* row) { return row->energy >= E; });
    // With grid energies 1, 2 and 4, E = 3 takes 4, then 2, then the off-grid rows between; E = 2
    // takes its own row alone.
    if (above != grid.end()) {
      chosen.push_back(*above);
    }
    if (above != grid.end() && SameEnergy(E, (*above)->energy)) {
      continue;
    }
    if (above != grid.begin()) {
      chosen.push_back(*(above - 1));
    }
    // Between two grid energies the program interpolates: the off-grid checks
    // of that interval state how well.
    const double low = above == grid.begin() ? 0 : (*(above - 1))->energy;
    // Past either end of the grid the interval is open, so E = 5 takes row 4 and the off-grid rows
    // above it.
    const double high = above == grid.end() ? 1e300 : (*above)->energy;
    for (const AccuracyRow& row : table.rows) {
      if (!row.onGrid && row.energy > low && row.energy < high) {
        chosen.push_back(&row);
      }
    }
  }
  std::sort(chosen.begin(), chosen.end(), [](const AccuracyRow* a, const AccuracyRow* b) {
    return a->energy < b->energy || (a->energy == b->energy && a->onGrid && !b->onGrid);
  });
  // unique drops only neighbouring equal pointers, so the sort must come first.
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  std::vector<AccuracyRow> rows;
  for (const AccuracyRow* row : chosen) {
    rows.push_back(*row);
  }
  return rows;
}

}  // namespace talmero
