// The program's file channels by their numbers: 12 the report file, 18 the
// problem data file. The number appears in the "UNIT nn? " prompt of a blank
// file name.
#pragma once

#include <cstdint>

namespace talmero {

enum class ChannelNumber : std::int32_t {
  kReport = 12,
  kData = 18,
};

}  // namespace talmero
