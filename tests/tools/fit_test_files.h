// Files for the generator tests: a scratch folder that is removed afterwards,
// whole-file reads, and the check that a coefficient file has the layout the
// program reads (a label line per energy, one record of four numbers per angle).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/whole_file.h"
#include "tools/lbrf/fit/coefficient_sets.h"

namespace talmero::lbrf::testing {

// A fresh empty folder under the system's temporary folder, removed at the end
// of the scope; `Enter` makes it the working folder until the scope ends.
class ScratchFolder {
public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
        previous_(std::filesystem::current_path()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const {
    return path_;
  }
  std::string File(const std::string& name) const {
    return (path_ / name).string();
  }
  void Enter() const {
    std::filesystem::current_path(path_);
  }

private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

using talmero::testing::ReadBytes;

// Label lines at the head of every energy block, one record of four numbers
// per angle, the grid angle first.
inline void ExpectCoefficientFileLayout(const std::string& text, const CoefficientSet& set) {
  std::istringstream lines(text);
  std::string line;
  for (double E : set.energies) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_LE(line.size(), 15u) << line;
    EXPECT_NE(line.find("MeV"), std::string::npos) << line;
    EXPECT_NEAR(std::stod(line), E, 1e-4);
    for (double phi : set.angles) {
      ASSERT_TRUE(std::getline(lines, line));
      std::istringstream fields(line);
      double angle = 0, a = 0, b = 0, c = 0;
      ASSERT_TRUE(fields >> angle >> a >> b >> c) << line;
      EXPECT_DOUBLE_EQ(angle, phi);
    }
  }
  EXPECT_FALSE(std::getline(lines, line)) << "after the last block: " << line;
}

}  // namespace talmero::lbrf::testing
