// Text form of the simulated line-beam response table. The file is plain
// whitespace-separated text so that it diffs well and reads back exactly:
//
//   provenance <one line of free text>
//   energies <n>        followed by n values (MeV)
//   angles <n>          followed by n values (degrees)
//   distances <n>       followed by n values (m)
//   values <count>      followed by one line per grid point:
//     energy-index angle-index distance-index  R  relative-error  once-scattered-R
//
// Indices are 0-based and the lines run in the order of ResponseTable::Index.
// Numbers are written with 17 significant digits so a round trip is exact.
#include "response_table.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace talmero::lbrf {
namespace {

void WriteGrid(std::ostream& out, const char* name, const std::vector<double>& grid) {
  out << name << ' ' << grid.size() << '\n';
  char buffer[40];
  for (std::size_t i = 0; i < grid.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%.17g", grid[i]);
    out << ' ' << buffer;
    if (i % 8 == 7 || i + 1 == grid.size()) {
      out << '\n';
    }
  }
}

// The largest grid and table a file may state, checked before anything is
// allocated: far above the shipped tables (22 energies, 20 angles, 60
// distances), far below what would exhaust the memory.
constexpr long long kMostGridValues = 100000;
constexpr std::size_t kMostTableValues = 10000000;

// A count as the file states it: a whole number from 1 to `most` (a sign, a
// fraction or an overflow makes the file unreadable).
[[nodiscard]] bool ReadCount(std::istream& in, long long most, std::size_t& count) {
  long long stated = 0;
  if (!(in >> stated) || stated < 1 || stated > most) {
    return false;
  }
  count = static_cast<std::size_t>(stated);
  return true;
}

// A grid: its count, then that many finite values above 0, increasing.
[[nodiscard]] bool ReadGrid(std::istream& in, const char* name, std::vector<double>& grid) {
  std::string word;
  std::size_t count = 0;
  if (!(in >> word) || word != name || !ReadCount(in, kMostGridValues, count)) {
    return false;
  }
  grid.assign(count, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    double& v = grid[i];
    if (!(in >> v) || !std::isfinite(v) || !(v > 0) || (i > 0 && !(v > grid[i - 1]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteResponseTable(const std::string& path, const ResponseTable& table) {
  const std::size_t count = table.energies.size() * table.angles.size() * table.distances.size();
  if (table.value.size() != count || table.relativeError.size() != count ||
      table.singleScattered.size() != count) {
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return false;
  }
  std::string provenance = table.provenance;
  for (char& c : provenance) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  out << "provenance " << provenance << '\n';
  WriteGrid(out, "energies", table.energies);
  WriteGrid(out, "angles", table.angles);
  WriteGrid(out, "distances", table.distances);
  out << "values " << count << '\n';
  char buffer[160];
  for (std::size_t e = 0; e < table.energies.size(); ++e) {
    for (std::size_t a = 0; a < table.angles.size(); ++a) {
      for (std::size_t x = 0; x < table.distances.size(); ++x) {
        const std::size_t i = table.Index(e, a, x);
        std::snprintf(buffer, sizeof buffer, "%zu %zu %zu %.17g %.17g %.17g\n", e, a, x,
                      table.value[i], table.relativeError[i], table.singleScattered[i]);
        out << buffer;
      }
    }
  }
  out.flush();
  return static_cast<bool>(out);
}

bool ReadResponseTable(const std::string& path, ResponseTable& table) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  ResponseTable read;
  std::string line;
  if (!std::getline(in, line) || line.rfind("provenance", 0) != 0) {
    return false;
  }
  read.provenance = line.size() > 11 ? line.substr(11) : std::string();
  if (!read.provenance.empty() && read.provenance.back() == '\r') {
    read.provenance.pop_back();
  }
  if (!ReadGrid(in, "energies", read.energies) || !ReadGrid(in, "angles", read.angles) ||
      !ReadGrid(in, "distances", read.distances)) {
    return false;
  }
  // subtle: each grid is bounded, so the product cannot overflow.
  const std::size_t count = read.energies.size() * read.angles.size() * read.distances.size();
  std::string word;
  std::size_t stated = 0;
  if (count > kMostTableValues || !(in >> word) || word != "values" ||
      !ReadCount(in, static_cast<long long>(kMostTableValues), stated) || stated != count) {
    return false;
  }
  read.value.assign(count, 0.0);
  read.relativeError.assign(count, 0.0);
  read.singleScattered.assign(count, 0.0);
  for (std::size_t n = 0; n < count; ++n) {
    std::size_t e = 0, a = 0, x = 0;
    double value = 0, error = 0, single = 0;
    if (!(in >> e >> a >> x >> value >> error >> single) || !std::isfinite(value) ||
        !std::isfinite(error) || !std::isfinite(single)) {
      return false;
    }
    if (e >= read.energies.size() || a >= read.angles.size() || x >= read.distances.size()) {
      return false;
    }
    const std::size_t i = read.Index(e, a, x);
    read.value[i] = value;
    read.relativeError[i] = error;
    read.singleScattered[i] = single;
  }
  table = std::move(read);
  return true;
}

}  // namespace talmero::lbrf
