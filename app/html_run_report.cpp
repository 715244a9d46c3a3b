/*
 * Builds the HTML page of a run from two stores: a record of the run's own facts, filled in the
 * constructor, and the list of finished cases that Add extends. A data file is read whole into
 * memory, then hashed and listed; one that cannot be opened is left off the list. Write renders
 * both stores into a complete new page. Add calls it at some case counts and not at others, so
 * Finish has to come after the last Add to bring in the remaining cases.
 */
#include "app/html_run_report.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/program_info.h"
#include "app/table_outputs.h"
#include "output/output_file.h"
#include "output/sha256.h"
#if TALMERO_WITH_PLOT
#include "output/dose_plot.h"
#endif

namespace talmero {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, so size and hash match the file on disk. An empty file
// gives an empty string and an unopenable one gives nullopt, which lets callers tell the two
// apart.
std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // Falls back to the path as given if the working folder cannot be resolved. The normalising
  // works on the text alone: /a/b/../c becomes /a/c without looking at links on disk.
  return error ? path : absolute.lexically_normal().string();
}

DataFileIdentity IdentityOf(const std::string& role, const std::string& path,
                            const std::string& bytes) {
  // Size and digest come from the same bytes in memory, so they agree with each other even if the
  // file changes later in the run.
  return {role, AbsolutePath(path), bytes.size(), Sha256Hex(bytes)};
}

}  // namespace

std::string RunDate() {
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long value = std::strtoll(epoch, &end, 10);
    // strtoll stops at the first character that is no digit, so the end check rejects a value with
    // a tail: "86400" gives 1970-01-02T00:00:00Z, while "12x" or a negative number keeps the
    // clock's time.
    if (*end == '\0' && value >= 0) {
      seconds = static_cast<std::time_t>(value);
    }
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string ShellCommand(const std::vector<std::string>& arguments) {
  std::string command = "talmero";
  for (const std::string& argument : arguments) {
    // The empty test is needed because find_first_not_of finds nothing in an empty string either;
    // unquoted, an empty argument would vanish when the shell reads the command back.
    const bool plain = !argument.empty() &&
                       argument.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                  "0123456789-_./=:,+@%") == std::string::npos;
    if (plain) {
      command += " " + argument;
      continue;
    }
    command += " '";
    for (const char c : argument) {
      // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
      // quote and opens it again: it's becomes 'it'\''s'.
      command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    command += "'";
  }
  return command;
}

std::vector<std::optional<SourceDescription>> SourceDescriptionsOf(const CaseFile& caseFile) {
  std::vector<std::optional<SourceDescription>> perCase;
  for (const CaseFileCase& c : caseFile.cases) {
    std::optional<SourceDescription> source;
    if (c.photonRate) {
      const SourceSpectrum& built = c.built;
      source.emplace();
      for (const NuclideActivity& part : c.nuclides) {
        source->nuclides.push_back({part.nuclide->name, part.given, part.activity});
      }
      source->photonRate = built.photonRate;
      source->linesLeftOut = built.linesLeftOut;
      // The two totals differ in make-up: photonRate counts the groups alone, so the left-out rate
      // is added here, while energyRate already includes the left-out lines. With 1e9 photons per
      // second left out and 3e9 in the groups, the photon share is 0.25. A zero total gives a
      // share of 0 instead of a division by zero.
      const double photons = built.rateLeftOut + built.photonRate;
      source->photonShareLeftOut = photons > 0 ? built.rateLeftOut / photons : 0;
      source->energyShareLeftOut =
          built.energyRate > 0 ? built.energyRateLeftOut / built.energyRate : 0;
    }
    // As ClassicProblemData lays the receptors out: one classic case, or one
    // per receptor.
    const std::size_t classicCases = c.rows == ReceptorLayout::kOneTable ? 1 : c.receptors.size();
    // Repeats the description so that position in the list matches the classic case: three
    // receptors outside kOneTable add three equal entries. A case without a photon rate adds empty
    // ones, which keeps later cases in step.
    perCase.insert(perCase.end(), classicCases, source);
  }
  return perCase;
}

// Writes no page yet, so a report path that cannot be written first shows when the first Add calls
// Write.
HtmlRunReport::HtmlRunReport(const CommandLine& options, const CoefficientSearch& search,
                             const std::string& dataFileName, const std::string& nuclideLibraryFile)
    : fileName_(options.html.value_or("")) {
  record_.program = kProgramVersion;
  record_.date = RunDate();
  record_.command = ShellCommand(options.arguments);
  const SearchPlace& place = *search.found;
  const std::string folder = place.folder.empty() ? std::string(".") : place.folder;
  record_.responseModel = "three-parameter line-beam response function (LBRF) of air, "
                          "coefficients LOWGAM.DAT and HIGHGAM.DAT from " +
                          AbsolutePath(folder) + " (" + place.origin + ")";
  if (options.caseFile) {
    if (const std::optional<std::string> bytes = FileBytes(*options.caseFile)) {
      record_.dataFiles.push_back(IdentityOf("case file", *options.caseFile, *bytes));
    }
  }
  // A case file that also serves as the problem data is already listed above and is not listed
  // twice. Without a case file the optional is empty and compares unequal to the name, so the data
  // file is listed.
  if (!dataFileName.empty() && dataFileName != options.caseFile) {
    if (const std::optional<std::string> bytes = FileBytes(dataFileName)) {
      record_.dataFiles.push_back(IdentityOf("problem data file", dataFileName, *bytes));
    }
  }
  if (!nuclideLibraryFile.empty()) {
    if (const std::optional<std::string> bytes = FileBytes(nuclideLibraryFile)) {
      record_.dataFiles.push_back(IdentityOf("nuclide library", nuclideLibraryFile, *bytes));
    }
  }
  for (const char* name : {"LOWGAM.DAT", "HIGHGAM.DAT"}) {
    const std::string path = CoefficientFilePath(place, name);
    if (const std::optional<std::string> bytes = FileBytes(path)) {
      record_.dataFiles.push_back(IdentityOf("coefficient file", path, *bytes));
    }
  }
  if (options.response == ResponseModelKind::kTable) {
    const std::string table = (fs::path(folder) / "LBRF-TABLE.BIN").string();
    if (const std::optional<std::string> bytes = FileBytes(table)) {
      record_.dataFiles.push_back(IdentityOf("tabulated response", table, *bytes));
    }
    // Replaces the text set above for the fitted form. The coefficient files stay in the list,
    // with the table added after them.
    record_.responseModel = "tabulated adjoint line-beam response of air (LBRF-TABLE.BIN) from " +
                            AbsolutePath(folder) + " (" + place.origin +
                            "), each row's direction integral converged to 0.1 % in the Gauss "
                            "order";
    // The accuracy table states the fitted form's deviations, not the table's.
    record_.accuracyNote = "the accuracy table beside the coefficient files states the fitted "
                           "three-parameter form; the README's \"Accuracy of the two response "
                           "models\" states the tabulated response's.";
  } else {
    LoadAccuracyTable(folder);
  }
#if !TALMERO_WITH_PLOT
  record_.warnings.push_back("This build draws no plots (PLplot is off).");
#endif
}

// Ends in one of three states: accuracy parsed, file present but unreadable as a table, or file
// absent. The last two set both a note and a warning. A file that fails to parse is still listed
// with its hash, so the page shows which one was meant.
void HtmlRunReport::LoadAccuracyTable(const std::string& folder) {
  const std::string accuracyPath = (fs::path(folder) / "accuracy.txt").string();
  if (const std::optional<std::string> bytes = FileBytes(accuracyPath)) {
    record_.dataFiles.push_back(IdentityOf("accuracy table", accuracyPath, *bytes));
    record_.accuracy = ParseAccuracyTable(*bytes);
    if (!record_.accuracy) {
      record_.accuracyNote =
          "the accuracy table " + AbsolutePath(accuracyPath) + " cannot be read.";
      record_.warnings.push_back("The accuracy table " + AbsolutePath(accuracyPath) +
                                 " cannot be read: no accuracy is stated.");
    }
  } else {
    record_.accuracyNote = "the coefficient folder holds no accuracy table (accuracy.txt).";
    record_.warnings.push_back("The coefficient folder holds no accuracy table (accuracy.txt): "
                               "no accuracy is stated.");
  }
}

void HtmlRunReport::Add(CaseResult result, std::optional<SourceDescription> source) {
  result.caseNumber = static_cast<int>(cases_.size()) + 1;
  // Entry k of caseSources must describe entry k of cases_, so the list is brought to the count of
  // earlier cases before this one's source is appended.
  record_.caseSources.resize(cases_.size());
  record_.caseSources.push_back(std::move(source));
  cases_.push_back(std::move(result));
  // n & (n - 1) clears the lowest set bit, so it is zero just for powers of two: 4 & 3 is 0 and
  // writes, 6 & 5 is 4 and does not. The size is at least 1 here.
  if ((cases_.size() & (cases_.size() - 1)) == 0) {
    Write();
  }
}

// After five cases the page holds four, and this writes the fifth. A second call does nothing, and
// a run without cases writes no page.
void HtmlRunReport::Finish() {
  if (writtenCases_ != cases_.size()) {
    Write();
  }
}

// The plot from the thinned curves the plot file draws; the tables whole.
void HtmlRunReport::Write() {
  // Works on a copy because the plot and its warning belong to this one writing; added to record_,
  // the warning would pile up with each new page.
  HtmlRunRecord record = record_;
#if TALMERO_WITH_PLOT
  std::vector<CaseResult> curves;
  for (const CaseResult& result : cases_) {
    curves.push_back(PlotCurveOf(result));
  }
  try {
    record.plotSvg = DosePlotSvg(curves);
  } catch (const OutputFileError&) {
    // A failed plot costs the page its figure but not its tables.
    record.warnings.push_back("The plot could not be drawn (no scratch file in /tmp).");
  }
#endif
  try {
    WriteTextFile(fileName_, HtmlReport(record, cases_));
  } catch (const OutputFileError&) {
    throw HtmlReportFileError(fileName_);
  }
  // Set after the file is written, so a writing that throws leaves the old count and a later
  // Finish tries again.
  writtenCases_ = cases_.size();
}

}  // namespace talmero
