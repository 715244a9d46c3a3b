// The files that grow case by case: after every piece the file holds exactly
// what was written so far (an appended table, a list closed by its tail), and
// a file that cannot be written is an error naming it.
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/whole_file.h"

namespace talmero::testing {
namespace {

namespace fs = std::filesystem;

class OutputFile : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("talmero-output-file-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
  }
  std::string Path(const char* name) const {
    return (folder_ / name).string();
  }
  fs::path folder_;
};

TEST_F(OutputFile, AnAppendedFileEmptiesAnOldFileAndHoldsEveryPiece) {
  WriteBytes(Path("t.csv"), "an older run's table\n");
  AppendedFile file(Path("t.csv"));
  file.Append("header\n1\n");
  EXPECT_EQ(ReadBytes(Path("t.csv")), "header\n1\n");
  file.Append("2\n");
  EXPECT_EQ(ReadBytes(Path("t.csv")), "header\n1\n2\n");
}

TEST_F(OutputFile, AClosedListIsCompleteAfterEveryItem) {
  WriteBytes(Path("t.json"), std::string(10000, 'x'));
  ClosedListFile file(Path("t.json"), "[", ", ", "]\n");
  file.Add("1");
  EXPECT_EQ(ReadBytes(Path("t.json")), "[1]\n");
  file.Add("22");
  EXPECT_EQ(ReadBytes(Path("t.json")), "[1, 22]\n");
  file.Add("3");
  EXPECT_EQ(ReadBytes(Path("t.json")), "[1, 22, 3]\n");
}

TEST_F(OutputFile, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
  const std::string name = Path("no-such-folder/t.csv");
  AppendedFile appended(name);
  ClosedListFile list(name, "[", ",", "]");
  for (auto* write : {+[](AppendedFile&a, ClosedListFile&) { a.Append("x"); },
                      +[](AppendedFile&, ClosedListFile&l) { l.Add("x"); }}) {
    try {
      write(appended, list);
      ADD_FAILURE() << "no error";
    } catch (const OutputFileError& error) {
      EXPECT_EQ(error.fileName(), name);
    }
  }
}

}  // namespace
}  // namespace talmero::testing
