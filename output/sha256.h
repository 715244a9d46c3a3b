// The SHA-256 digest (FIPS 180-4) of a byte string, as 64 lower-case hex
// digits: the identity of a data file in the HTML run report. Written here
// rather than taken from a library so that the report needs nothing beyond
// the standard library.
#pragma once

#include <string>
#include <string_view>

namespace talmero {

[[nodiscard]] std::string Sha256Hex(std::string_view bytes);

}  // namespace talmero
