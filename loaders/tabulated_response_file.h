// The file of a tabulated line-beam response set: a text header naming the
// quantity, the byte order, the grid sizes and how the set was made, then the
// grids, the values and their error estimates as little-endian binary. The
// generator writes it, the program reads it; both go through this one format.
//
// Layout (each header line ends with LF; the binary part follows the line
// "end of header" directly):
//   TALMERO TABULATED LBRF SET 1
//   quantity <air-dose|h10|effective-ap|effective-iso>
//   byte-order little-endian
//   energies <nE> float64 MeV
//   angles <nA> float64 degrees
//   distances <nX> float64 m
//   values <nE*nA*nX> float64, energy slowest, distance fastest
//   errors <nE*nA*nX> float32, relative
//   command <the generator command>
//   provenance <the solution's method and discretisation>
//   data-commit <commit of the cross-section data>
//   end of header
// then nE + nA + nX float64 (the grids), the values as float64 and the
// relative errors as float32, in IEEE 754 little-endian order, and nothing
// after them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "physics/line_beam_response.h"
#include "physics/tabulated_response_table.h"

namespace talmero {

// The set's file name in the coefficient folder of its quantity.
inline constexpr std::string_view kTabulatedResponseFileName = "LBRF-TABLE.BIN";

// The bytes of the file for the table (its relative errors rounded to float).
[[nodiscard]] std::string FormatTabulatedResponseFile(const TabulatedResponseTable& table);

// Reads and checks the bytes of a set file: the header, the sizes, strictly
// increasing positive grids (angles within 0 to 180 degrees), finite
// non-negative values and errors, and the exact length. Throws IoFailure
// naming `fileName` and the fault.
[[nodiscard]] TabulatedResponseTable ParseTabulatedResponseFile(std::string_view bytes,
                                                                const std::string& fileName);

// Opens, reads and checks the file; throws IoFailure naming it.
[[nodiscard]] TabulatedResponseTable LoadTabulatedResponseFile(const std::filesystem::path& file);

// The tabulated response model of the quantity from the set file in the
// folder (the working folder when empty), the set checked to be of that
// quantity.
[[nodiscard]] std::shared_ptr<const LineBeamResponse>
LoadTabulatedResponseModel(const std::filesystem::path& folder, DoseQuantity quantity);

}  // namespace talmero
