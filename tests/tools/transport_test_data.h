// Where the transport tests find the dry-air data and the ICRP conversion
// coefficients: the repository's data/xs and data/conversion, located from
// this file's own path so the tests run from any folder; and a suite that
// shares the dry-air tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "transport/physics_tables.h"

namespace talmero::lbrf::transport_test {

inline std::string AirDataFolder() {
  return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "xs")
      .lexically_normal()
      .string();
}

inline std::string ConversionFolder() {
  return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "conversion")
      .lexically_normal()
      .string();
}

// A suite whose tests share the dry-air tables at 0.0012 g/cm^3, built once
// for the suite.
class DryAirSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    tables_ = new PhysicsTables;
    std::string error;
    ASSERT_TRUE(BuildPhysicsTables(AirDataFolder(), 0.0012, *tables_, error)) << error;
  }
  static void TearDownTestSuite() {
    delete tables_;
    tables_ = nullptr;
  }
  static inline PhysicsTables* tables_ = nullptr;
};

}  // namespace talmero::lbrf::transport_test
