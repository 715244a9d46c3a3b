// The tabulated response set file: written and read back to the bit, its
// layout fixed (header text, little-endian numbers), and every check of the
// reader failing with a diagnostic that names the file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "loaders/tabulated_response_file.h"
#include "text/io_failure.h"

namespace talmero {
namespace {

// Formats a small table into the bytes of a response set file, parses them back, and checks the
// layout and the reader's failures. One table of 3 energies, 2 angles and 3 distances, hence 18
// values, is the basis: the tests use it whole, or damage the table or its bytes in one place. Its
// last value is zero, which the reader must accept, and the thirds in the others have no exact
// binary form, so a loss of precision would show.
TabulatedResponseTable SmallTable() {
  TabulatedResponseTable t;
  t.quantity = DoseQuantity::kAmbientDoseEquivalent;
  t.energies = {0.02, 0.1, 1.0};
  t.angles = {0.5, 90.0};
  t.distances = {1.0, 10.0, 3000.0};
  for (int k = 0; k < 18; ++k) {
    t.value.push_back(k == 17 ? 0.0 : 1e-20 * (k + 1) / 3.0);
    t.relativeError.push_back(k * 0.001);
  }
  t.command = "talmero-lbrf adjoint --quantity h10 --set-out X";
  t.provenance = "a test table";
  t.dataCommit = "0123abcd";
  return t;
}

TEST(TabulatedResponseFile, RoundTripsEveryValueAndTheProvenance) {
  const TabulatedResponseTable t = SmallTable();
  const std::string bytes = FormatTabulatedResponseFile(t);
  const TabulatedResponseTable back = ParseTabulatedResponseFile(bytes, "set.bin");
  EXPECT_EQ(back.quantity, t.quantity);
  EXPECT_EQ(back.energies, t.energies);
  EXPECT_EQ(back.angles, t.angles);
  EXPECT_EQ(back.distances, t.distances);
  EXPECT_EQ(back.value, t.value);
  for (std::size_t k = 0; k < t.relativeError.size(); ++k) {
    // Errors are stored as float32, so the expected value is the original narrowed and widened
    // again: 0.001 comes back as about 0.00100000005.
    EXPECT_EQ(back.relativeError[k], static_cast<double>(static_cast<float>(t.relativeError[k])));
  }
  EXPECT_EQ(back.command, t.command);
  EXPECT_EQ(back.provenance, t.provenance);
  EXPECT_EQ(back.dataCommit, t.dataCommit);
  // Formatting the parsed table must give the same bytes. The narrowed errors don't spoil this,
  // because a float survives the trip through double unchanged.
  EXPECT_EQ(FormatTabulatedResponseFile(back), bytes);
}

TEST(TabulatedResponseFile, LayoutIsTextHeaderThenLittleEndianNumbers) {
  const std::string bytes = FormatTabulatedResponseFile(SmallTable());
  const std::string header =
      "TALMERO TABULATED LBRF SET 1\nquantity h10\nbyte-order little-endian\n"
      "energies 3 float64 MeV\nangles 2 float64 degrees\ndistances 3 float64 m\n"
      "values 18 float64, energy slowest, distance fastest\nerrors 18 float32, relative\n"
      "command talmero-lbrf adjoint --quantity h10 --set-out X\nprovenance a test table\n"
      "data-commit 0123abcd\nend of header\n";
  // Fatal, since the checks below take the numbers to start right after this header.
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  // The numbers take 8 * 26 + 4 * 18 = 280 bytes, with no padding between the blocks.
  EXPECT_EQ(bytes.size(), header.size() + 8 * (3 + 2 + 3 + 18) + 4 * 18);
  // The first energy, 0.02, as IEEE 754 binary64, least significant byte first.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(0.02);
  for (int k = 0; k < 8; ++k) {
    // The cast to unsigned char matters where char is signed: a byte such as 0xE1 would otherwise
    // compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[header.size() + k]), (bits >> (8 * k)) & 0xFFu);
  }
}

// The bytes of SmallTable() after `change`.
std::string Changed(const std::function<void(TabulatedResponseTable&)>& change) {
  TabulatedResponseTable t = SmallTable();
  change(t);
  // Relies on the formatter writing faulty tables as they are. If it threw, the exception would
  // escape while kCases is being built, outside the try block below.
  return FormatTabulatedResponseFile(t);
}

TEST(TabulatedResponseFile, RejectsFaultyFilesNamingThem) {
  const std::string good = FormatTabulatedResponseFile(SmallTable());
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  // Each entry breaks one thing and names a piece of text the diagnostic must contain. Values are
  // counted from 1 in the messages, so value[4] is reported as Value 5.
  const Case kCases[] = {
      {"no header", "LOWGAM coefficients\n", "no header"},
      {"short", good.substr(0, good.size() - 1), "bytes where its header asks for"},
      {"trailing byte", good + "x", "bytes where its header asks for"},
      {"unknown quantity",
       [&] {
         std::string b = good;
         // The replacement has the same 12 characters, so the file keeps its length and the length
         // check can't fail in place of the quantity check.
         b.replace(b.find("quantity h10"), 12, "quantity h07");
         return b;
       }(),
       "quantity h07"},
      {"big-endian",
       [&] {
         std::string b = good;
         // Padded with three blanks to the 13 characters of the original, again to keep the
         // length.
         b.replace(b.find("little-endian"), 13, "big-endian   ");
         return b;
       }(),
       "byte order"},
      {"counts",
       [&] {
         std::string b = good;
         // 17 contradicts the 3 * 2 * 3 = 18 that the grid sizes give.
         b.replace(b.find("values 18"), 9, "values 17");
         return b;
       }(),
       "product of the grid sizes"},
      {"energies not increasing", Changed([](auto& t) { t.energies[2] = 0.1; }), "energy grid"},
      {"angle above 180", Changed([](auto& t) { t.angles[1] = 181.0; }), "angle grid"},
      {"distance not finite", Changed([](auto& t) { t.distances[0] = nan; }), "distance grid"},
      {"negative value", Changed([](auto& t) { t.value[4] = -1e-30; }), "Value 5"},
      {"value not finite", Changed([](auto& t) { t.value[0] = nan; }), "Value 1"},
      {"negative error", Changed([](auto& t) { t.relativeError[7] = -0.5; }), "Value 8"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      (void)ParseTabulatedResponseFile(c.bytes, "data/h10/LBRF-TABLE.BIN");
      // Reached only if the reader accepts the bytes. It is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const IoFailure& failure) {
      // The bytes come from memory, so the name in the failure can only be the one passed to the
      // parser.
      EXPECT_EQ(failure.fileName(), "data/h10/LBRF-TABLE.BIN");
      EXPECT_EQ(failure.operation(), "read");
      EXPECT_NE(failure.description().find(c.says), std::string::npos) << failure.description();
    }
  }
}

TEST(TabulatedResponseFile, MissingFileFailsAtOpen) {
  try {
    (void)LoadTabulatedResponseFile("no/such/LBRF-TABLE.BIN");
    ADD_FAILURE() << "accepted";
  } catch (const IoFailure& failure) {
    // A missing file must report the operation as open, where faulty contents report read.
    EXPECT_EQ(failure.operation(), "open");
    EXPECT_EQ(failure.fileName(), "no/such/LBRF-TABLE.BIN");
  }
}

}  // namespace
}  // namespace talmero
