// Where the coefficient files are looked for, and which place is used.
#include "app/coefficient_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talmero::testing {
namespace {

namespace fs = std::filesystem;

// Builds the three places of the search as real folders under a temporary root and moves the
// process into the one called work, because the working folder is itself a place that is searched.
// The tests lay out files or folders there, pass Places() to the search functions and check which
// place wins. The current folder is shared by the whole process, so these tests must not run
// beside others in the same process. TearDown moves back before the root is deleted.
class CoefficientSearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/talmero-search-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "env");
    fs::create_directories(root_ / "installed");
    // Must come before the change of folder, or TearDown would return to the folder it is about to
    // delete.
    saved_ = fs::current_path();
    fs::current_path(root_ / "work");
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  // The content does not matter to the search; what counts is that the file exists. The temporary
  // stream closes it before Put returns.
  void Put(const std::string& folder, const std::string& name) {
    std::ofstream(root_ / folder / name) << "coefficients\n";
  }
  std::vector<SearchPlace> Places() {
    return CoefficientSearchPlaces((root_ / "env").c_str(), (root_ / "installed").string());
  }
  fs::path root_, saved_;
};

TEST_F(CoefficientSearchTest, PlacesInOrderWithoutAnUnsetOrEmptyVariable) {
  const std::vector<SearchPlace> all = Places();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].folder, "");
  EXPECT_EQ(all[0].origin, "working folder");
  EXPECT_EQ(all[1].folder, (root_ / "env").string());
  EXPECT_EQ(all[1].origin, "TALMERO_DATA");
  EXPECT_EQ(all[2].origin, "installed data folder");
  // With the variable unset (null) or empty, the place is left out altogether. An empty folder
  // name kept in the list would mean the working folder a second time.
  EXPECT_EQ(CoefficientSearchPlaces(nullptr, "/opt/share").size(), 2u);
  EXPECT_EQ(CoefficientSearchPlaces("", "/opt/share").size(), 2u);
}

TEST_F(CoefficientSearchTest, TheFirstPlaceHoldingEitherFileIsUsed) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<std::string> origin;
  };
  const Case kCases[] = {
      {"nowhere", {}, std::nullopt},
      {"installed only",
       {{"installed", "LOWGAM.DAT"}, {"installed", "HIGHGAM.DAT"}},
       "installed data folder"},
      {"TALMERO_DATA before installed",
       {{"env", "LOWGAM.DAT"},
        {"env", "HIGHGAM.DAT"},
        {"installed", "LOWGAM.DAT"},
        {"installed", "HIGHGAM.DAT"}},
       "TALMERO_DATA"},
      {"working folder first",
       {{"work", "LOWGAM.DAT"},
        {"work", "HIGHGAM.DAT"},
        {"env", "LOWGAM.DAT"},
        {"env", "HIGHGAM.DAT"}},
       "working folder"},
      // A half set is not completed from a later place: two sets never mix.
      {"half a set in the working folder",
       {{"work", "HIGHGAM.DAT"}, {"env", "LOWGAM.DAT"}, {"env", "HIGHGAM.DAT"}},
       "working folder"},
  };
  // The rows share one set of folders, so the files of the row before are removed first;
  // fs::remove does not fail on a file that is not there.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"work", "env", "installed"}) {
      for (const char* name : {"LOWGAM.DAT", "HIGHGAM.DAT"}) {
        fs::remove(root_ / folder / name);
      }
    }
    for (const auto& [folder, name] : c.files) {
      Put(folder, name);
    }
    const CoefficientSearch search = FindCoefficientFolder(Places());
    // Stops the test on a mismatch, because found is dereferenced next.
    ASSERT_EQ(search.found.has_value(), c.origin.has_value());
    if (c.origin) {
      EXPECT_EQ(search.found->origin, *c.origin);
    } else {
      EXPECT_EQ(search.tried.size(), 3u);
    }
  }
}

TEST_F(CoefficientSearchTest, FilePathsAndTheDescriptionOfThePlaces) {
  const std::vector<SearchPlace> places = Places();
  // The working folder's name is empty, so the path is the bare file name without a leading slash.
  EXPECT_EQ(CoefficientFilePath(places[0], "LOWGAM.DAT"), "LOWGAM.DAT");
  EXPECT_EQ(CoefficientFilePath(places[1], "HIGHGAM.DAT"),
            (root_ / "env" / "HIGHGAM.DAT").string());
  // The description spells out the working folder's full path although its folder field is empty.
  // It is compared with current_path(), which may differ in spelling from root_ / "work" where a
  // symbolic link is involved.
  EXPECT_EQ(DescribePlaces(places), "  " + fs::current_path().string() + " (working folder)\n" +
                                        "  " + (root_ / "env").string() + " (TALMERO_DATA)\n" +
                                        "  " + (root_ / "installed").string() +
                                        " (installed data folder)\n");
}

// The Monte Carlo's folders: data/<name> in the working folder, then <name>
// in TALMERO_DATA, then in the installed data folder; a file of that name is
// no folder; found nowhere, data/<name>.
TEST_F(CoefficientSearchTest, TheMonteCarloDataFolderIsTheFirstThatExists) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;  // created under the root
    std::string found;                 // relative to the root, or as returned
  };
  const Case kCases[] = {
      {"nowhere", {}, "data/xs"},
      {"installed only", {"installed/xs"}, "installed/xs"},
      {"TALMERO_DATA before installed", {"env/xs", "installed/xs"}, "env/xs"},
      {"working folder first", {"work/data/xs", "env/xs", "installed/xs"}, "data/xs"},
      {"the working folder itself is no place", {"work/xs", "installed/xs"}, "installed/xs"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"work/data", "work/xs", "env/xs", "installed/xs"}) {
      fs::remove_all(root_ / folder);
    }
    for (const std::string& folder : c.folders) {
      fs::create_directories(root_ / folder);
    }
    // A folder found under the working folder comes back as the relative data/xs, the same text as
    // when nothing is found; the other places give full paths under the root.
    const std::string expected = c.found == "data/xs" ? c.found : (root_ / c.found).string();
    EXPECT_EQ(FindDataFolder(Places(), "xs"), expected);
  }
  Put("env", "conversion");
  fs::create_directories(root_ / "installed" / "conversion");
  EXPECT_EQ(FindDataFolder(Places(), "conversion"), (root_ / "installed" / "conversion").string());
}

}  // namespace
}  // namespace talmero::testing
