// Writing and reading the tabulated line-beam response set file (see the
// header). Numbers are packed byte by byte, so the file is the same on any
// host, whatever its own byte order.
#include "loaders/tabulated_response_file.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "physics/tabulated_response_model.h"
#include "text/io_failure.h"

namespace talmero {
namespace {

// Turns a response table into one byte string and back. FormatTabulatedResponseFile writes the
// text header, then the grids, values and errors; ParseTabulatedResponseFile consumes the same
// pieces in the same order, so a change to one needs the matching change in the other. The parser
// settles the sizes from the header and compares them with the real length before it decodes a
// number, then checks the ranges. LoadTabulatedResponseFile supplies the bytes from disk, and
// LoadTabulatedResponseModel wraps the checked table as a response model for one quantity.
constexpr std::string_view kMagic = "TALMERO TABULATED LBRF SET 1";
constexpr std::string_view kEndOfHeader = "end of header";

// Emits the lowest byte first by shifting, which does not depend on how the host stores integers:
// 0x0102 in two bytes becomes 02 01.
void PutLittleEndian(std::string& out, std::uint64_t bits, int bytes) {
  for (int k = 0; k < bytes; ++k) {
    out.push_back(static_cast<char>((bits >> (8 * k)) & 0xFFu));
  }
}

// Does no bounds check of its own; the caller must know that `bytes` bytes exist from `at` on. The
// parser ensures this with its exact length test.
std::uint64_t GetLittleEndian(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t bits = 0;
  for (int k = 0; k < bytes; ++k) {
    // The step through unsigned char matters where char is signed: a byte of 0xFF would otherwise
    // widen to all ones and overwrite the higher bytes.
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + k])) << (8 * k);
  }
  return bits;
}

// Returns the exception instead of throwing it, so that the `throw` stands visibly at each place
// of use.
IoFailure Mismatch(const std::string& fileName, const std::string& what) {
  return IoFailure("Tabulated response file mismatch", "read", fileName, what);
}

// One header line "<key> <rest>": the rest, or a mismatch naming the key.
std::string HeaderValue(std::istringstream& header, const std::string& fileName,
                        std::string_view key) {
  std::string line;
  // Each call takes the next line, so the keys must be asked for in file order. The space after
  // the key is required, which stops "values" from matching "valuesX 3"; an empty rest, as in
  // "command ", is accepted and gives an empty string.
  if (!std::getline(header, line) || line.compare(0, key.size(), key) != 0 ||
      line.size() <= key.size() || line[key.size()] != ' ') {
    throw Mismatch(fileName,
                   "The header has no line \"" + std::string(key) + " ...\" where expected.");
  }
  return line.substr(key.size() + 1);
}

// "<count> <type> ..." of a grid or block line, with the type checked.
std::size_t HeaderCount(std::istringstream& header, const std::string& fileName,
                        std::string_view key, std::string_view type) {
  std::istringstream rest(HeaderValue(header, fileName, key));
  long long count = -1;
  std::string given;
  // The count is read as signed so that "-1" is refused here and does not wrap to a huge size.
  // Words end at whitespace, so the type of the values line is "float64," with its comma.
  if (!(rest >> count >> given) || count < 0 || given != type) {
    throw Mismatch(fileName, "The header's " + std::string(key) + " line must give a count and " +
                                 std::string(type) + ".");
  }
  return static_cast<std::size_t>(count);
}

void CheckGrid(const std::vector<double>& grid, const std::string& fileName, std::string_view name,
               double lowest, double highest) {
  if (grid.size() < 2) {
    throw Mismatch(fileName, "The " + std::string(name) + " grid needs at least two points.");
  }
  for (std::size_t k = 0; k < grid.size(); ++k) {
    // Both bounds are inclusive. Equal neighbours fail as well as falling ones, so no interval of
    // an accepted grid has zero width.
    if (!std::isfinite(grid[k]) || grid[k] < lowest || grid[k] > highest ||
        (k > 0 && !(grid[k] > grid[k - 1]))) {
      throw Mismatch(fileName, "The " + std::string(name) + " grid must increase strictly within " +
                                   "its range; point " + std::to_string(k + 1) + " does not.");
    }
  }
}

}  // namespace

std::string FormatTabulatedResponseFile(const TabulatedResponseTable& table) {
  // The counts in the header come from the grid sizes, so table.value and table.relativeError must
  // each hold exactly this many entries, or the parser will refuse the length.
  const std::size_t count = table.energies.size() * table.angles.size() * table.distances.size();
  std::ostringstream header;
  header << kMagic << '\n'
         << "quantity " << QuantityName(table.quantity) << '\n'
         << "byte-order little-endian\n"
         << "energies " << table.energies.size() << " float64 MeV\n"
         << "angles " << table.angles.size() << " float64 degrees\n"
         << "distances " << table.distances.size() << " float64 m\n"
         << "values " << count << " float64, energy slowest, distance fastest\n"
         << "errors " << count << " float32, relative\n"
         << "command " << table.command << '\n'
         << "provenance " << table.provenance << '\n'
         << "data-commit " << table.dataCommit << '\n'
         << kEndOfHeader << '\n';
  std::string out = header.str();
  for (const std::vector<double>* grid : {&table.energies, &table.angles, &table.distances}) {
    for (double v : *grid) {
      PutLittleEndian(out, std::bit_cast<std::uint64_t>(v), 8);
    }
  }
  for (double v : table.value) {
    PutLittleEndian(out, std::bit_cast<std::uint64_t>(v), 8);
  }
  for (double v : table.relativeError) {
    // Narrowing to float halves the space of the errors, so a table read back can differ from the
    // original in their last digits, while grids and values return bit for bit.
    PutLittleEndian(out, std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4);
  }
  return out;
}

TabulatedResponseTable ParseTabulatedResponseFile(std::string_view bytes,
                                                  const std::string& fileName) {
  // The line feed in front makes the marker match only as a whole line. The first match ends the
  // header, so the binary part may contain any bytes, this text included.
  const std::string terminator = "\n" + std::string(kEndOfHeader) + "\n";
  const std::size_t end = bytes.find(terminator);
  if (bytes.substr(0, kMagic.size() + 1) != std::string(kMagic) + "\n" ||
      end == std::string_view::npos) {
    throw Mismatch(fileName, "It is not a tabulated line-beam response set (no header).");
  }
  // end + 1 keeps the line feed that closes the last header line; the getline below drops the
  // first line, already checked.
  std::istringstream header(std::string(bytes.substr(0, end + 1)));
  std::string line;
  std::getline(header, line);
  TabulatedResponseTable table;
  const std::string quantity = HeaderValue(header, fileName, "quantity");
  const std::optional<DoseQuantity> known = QuantityOfName(quantity);
  if (!known) {
    throw Mismatch(fileName, "The quantity " + quantity + " is not one the program knows.");
  }
  table.quantity = *known;
  if (HeaderValue(header, fileName, "byte-order") != "little-endian") {
    throw Mismatch(fileName, "The byte order must be little-endian.");
  }
  const std::size_t nE = HeaderCount(header, fileName, "energies", "float64");
  const std::size_t nA = HeaderCount(header, fileName, "angles", "float64");
  const std::size_t nX = HeaderCount(header, fileName, "distances", "float64");
  const std::size_t nValues = HeaderCount(header, fileName, "values", "float64,");
  const std::size_t nErrors = HeaderCount(header, fileName, "errors", "float32,");
  table.command = HeaderValue(header, fileName, "command");
  table.provenance = HeaderValue(header, fileName, "provenance");
  table.dataCommit = HeaderValue(header, fileName, "data-commit");
  // The limits are tested before the product is formed. With each grid at most 100000 points the
  // product is at most 1e15, so neither it nor the byte total below overflows a 64-bit size.
  if (nE > 100000 || nA > 100000 || nX > 100000 || nValues != nE * nA * nX || nErrors != nValues) {
    throw Mismatch(fileName, "The value and error counts must be the product of the grid sizes.");
  }
  std::size_t at = end + terminator.size();
  // For grids of 2, 3 and 4 points there are 24 values, so 8 * (9 + 24) + 4 * 24 = 360 bytes must
  // follow the header. The equality refuses both a short file and trailing bytes, and it comes
  // before any resize, so a false count cannot cause a large allocation.
  const std::size_t expected = at + 8 * (nE + nA + nX + nValues) + 4 * nErrors;
  if (bytes.size() != expected) {
    throw Mismatch(fileName, "The file holds " + std::to_string(bytes.size()) +
                                 " bytes where its header asks for " + std::to_string(expected) +
                                 ".");
  }
  // Advances the shared offset `at`, so the calls must follow the order of the blocks in the file.
  auto readDoubles = [&](std::size_t n, std::vector<double>& to) {
    to.resize(n);
    for (double& v : to) {
      v = std::bit_cast<double>(GetLittleEndian(bytes, at, 8));
      at += 8;
    }
  };
  readDoubles(nE, table.energies);
  readDoubles(nA, table.angles);
  readDoubles(nX, table.distances);
  // A count of zero passes the size tests above, since the product is then zero too; it is stopped
  // here by the two-point minimum.
  CheckGrid(table.energies, fileName, "energy", 1e-3, 1e3);
  CheckGrid(table.angles, fileName, "angle", 0.0, 180.0);
  CheckGrid(table.distances, fileName, "distance", 1e-3, 1e6);
  readDoubles(nValues, table.value);
  table.relativeError.resize(nErrors);
  for (double& v : table.relativeError) {
    // The four bytes are first reinterpreted as a float and only then widened to double.
    v = std::bit_cast<float>(static_cast<std::uint32_t>(GetLittleEndian(bytes, at, 4)));
    at += 4;
  }
  // Zero is allowed for values and errors alike. The number in the message is the 1-based position
  // in the flat order, with distance running fastest.
  for (std::size_t k = 0; k < nValues; ++k) {
    if (!std::isfinite(table.value[k]) || table.value[k] < 0.0 ||
        !std::isfinite(table.relativeError[k]) || table.relativeError[k] < 0.0) {
      throw Mismatch(fileName, "Value " + std::to_string(k + 1) +
                                   " or its error is negative or not a finite number.");
    }
  }
  return table;
}

TabulatedResponseTable LoadTabulatedResponseFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw IoFailure("File not found", "open", name,
                    "The tabulated line-beam response set cannot be opened.");
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    throw IoFailure("Read failure", "read", name, "The set could not be read to its end.");
  }
  return ParseTabulatedResponseFile(bytes, name);
}

std::shared_ptr<const LineBeamResponse>
LoadTabulatedResponseModel(const std::filesystem::path& folder, DoseQuantity quantity) {
  const std::filesystem::path file = folder.empty()
                                         ? std::filesystem::path(kTabulatedResponseFileName)
                                         : folder / kTabulatedResponseFileName;
  TabulatedResponseTable table = LoadTabulatedResponseFile(file);
  // The parser accepts every quantity the program knows, so a set placed in the wrong folder is
  // only noticed by this comparison.
  if (table.quantity != quantity) {
    throw Mismatch(file.string(), "The set is of the quantity " +
                                      std::string(QuantityName(table.quantity)) + ", not " +
                                      std::string(QuantityName(quantity)) + ".");
  }
  return std::make_shared<const TabulatedResponseModel>(std::move(table));
}

}  // namespace talmero
