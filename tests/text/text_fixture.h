// Test scaffolding of the text layer: the console bound to string streams,
// a scratch folder for channel files, and whole-file reads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/whole_file.h"
#include "text/console.h"
#include "text/text_state.h"

namespace talmero::testing {

// A folder of its own per test, removed afterwards.
class ScratchFolder {
public:
  ScratchFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("talmero_text_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name) {
      if (c == '/') {
        c = '_';
      }
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const {
    return (path_ / name).string();
  }

private:
  std::filesystem::path path_;
};

// The text layer of a run over a scripted keyboard and captured screen and errors.
class ConsoleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Bind("");
  }
  // A new run's text layer, its keyboard holding `typed`.
  void Bind(const std::string& typed) {
    text_.reset();
    keyboard_.str(typed);
    keyboard_.clear();
    screen_.str("");
    errors_.str("");
    text_.emplace(keyboard_, screen_, errors_);
  }
  TextState& text() {
    return *text_;
  }
  std::string Screen() const {
    return screen_.str();
  }

  std::istringstream keyboard_;
  std::ostringstream screen_;
  std::ostringstream errors_;
  std::optional<TextState> text_;
};

}  // namespace talmero::testing
