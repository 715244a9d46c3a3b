// Where the transport tests find the dry-air data: the repository's data/xs,
// located from this file's own path so the tests run from any folder.
#pragma once

#include <filesystem>
#include <string>

namespace talmero::lbrf::transport_test {

inline std::string AirDataFolder() {
  return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "xs")
      .lexically_normal()
      .string();
}

}  // namespace talmero::lbrf::transport_test
