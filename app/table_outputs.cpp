/*
 * Passes finished cases on to the CSV, JSON and plot outputs that the options name, and compares
 * output names with one another and with input names. The constructor makes a writer for each
 * table asked for, and Add then sends a case through those writers in turn. The plot works from a
 * growing list of thinned curves, which Finish redraws whole. The free functions keep no state and
 * work on the options and names alone.
 */
#include "app/table_outputs.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "app/coefficient_search.h"
#include "output/csv_table.h"
#include "output/output_file.h"
#include "text/channel.h"
#include "text/text_line.h"
#if TALMERO_WITH_JSON
#include "output/json_table.h"
#endif
#if TALMERO_WITH_PLOT
#include "output/dose_plot.h"
#endif

namespace talmero {
namespace {

// Two outputs may both be new files, so their names are compared as
// absolute paths as well.
bool SameOutput(const std::string& a, const std::string& b) {
  std::error_code error;
  // Folds dots without needing the file to exist: "out/../a.csv" and "a.csv" give the same path.
  const auto absolute = [&error](const std::string& name) {
    return std::filesystem::absolute(name, error).lexically_normal();
  };
  return SameFile(a, b) || absolute(a) == absolute(b);
}

}  // namespace

// Keeps a reference to the options, so they must outlive this object: Add and Finish still read
// the plot name from them.
TableOutputs::TableOutputs(const CommandLine& options) : options_(options) {
  if (options.csv) {
    csv_ = std::make_unique<AppendedFile>(*options.csv);
  }
#if TALMERO_WITH_JSON
  if (options.json) {
    json_ = std::make_unique<ClosedListFile>(*options.json, kJsonDocumentHead, kJsonCaseSeparator,
                                             kJsonDocumentTail);
  }
#endif
}

// Defined here because the header only declares the two writer classes, and unique_ptr needs their
// full types to delete them.
TableOutputs::~TableOutputs() = default;

void TableOutputs::Add(CaseResult result) {
  // Numbered before any output is written, since PlotCurveOf copies the number into the curve.
  result.caseNumber = ++caseCount_;
  if (csv_) {
    // The first case alone decides the header, including whether it allows for Monte Carlo
    // results.
    csv_->Append(caseCount_ == 1 ? CsvHeader(result.settings, result.monteCarlo.has_value()) +
                                       CsvCaseLines(result)
                                 : CsvCaseLines(result));
  }
#if TALMERO_WITH_JSON
  if (json_) {
    json_->Add(JsonCaseText(result));
  }
#endif
#if TALMERO_WITH_PLOT
  if (options_.plot) {
    plotCurves_.push_back(PlotCurveOf(result));
    // True only for powers of two: 4 & 3 is 0 and draws, 6 & 5 is 4 and waits for a later drawing.
    if ((caseCount_ & (caseCount_ - 1)) == 0) {
      Finish();
    }
  }
#endif
}

void TableOutputs::Finish() {
#if TALMERO_WITH_PLOT
  if (options_.plot && plottedCases_ < caseCount_) {
    DrawDosePlot(plotCurves_, *options_.plot);
    // Set only after the drawing returns, so if it throws, the next Finish tries again.
    plottedCases_ = caseCount_;
  }
#endif
}

CaseResult PlotCurveOf(const CaseResult& result) {
  constexpr std::size_t kEveryRowUpTo = 20;
  constexpr double kSpacing = 1.05;
  // subtle: the rows are not copied and cleared, which would keep the
  // whole table's capacity for every curve of the run.
  CaseResult curve;
  // Copied field by field, without the Monte Carlo result; a field the plot comes to need must be
  // added here.
  curve.caseNumber = result.caseNumber;
  curve.input = result.input;
  curve.settings = result.settings;
  curve.geometry = result.geometry;
  curve.collimationSolidAngle = result.collimationSolidAngle;
  curve.responseModel = result.responseModel;
  const std::vector<DoseRow>& rows = result.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The index test comes first, so back() is never called on an empty list. After a kept row at
    // 100, one at 104 is dropped and one at 106 kept. The negated comparison also keeps a row
    // whose distance is NaN.
    if (i < kEveryRowUpTo || i + 1 == rows.size() ||
        !(rows[i].distance < curve.rows.back().distance * kSpacing)) {
      curve.rows.push_back(rows[i]);
    }
  }
  curve.rows.shrink_to_fit();
  return curve;
}

std::vector<std::string> OutputFilesOf(const CommandLine& options) {
  std::vector<std::string> files;
  for (const std::optional<std::string>* file :
       {&options.csv, &options.json, &options.plot, &options.html}) {
    if (*file) {
      files.push_back(**file);
    }
  }
  return files;
}

bool NamesAnOutputFile(const std::vector<std::string>& outputFiles, const std::string& name) {
  for (const std::string& output : outputFiles) {
    if (SameOutput(output, name)) {
      return true;
    }
  }
  return false;
}

std::string OutputFileConflict(const CommandLine& options,
                               const std::vector<std::string>& inputFiles) {
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--csv", &options.csv},
      {"--json", &options.json},
      {"--plot", &options.plot},
      {"--html", &options.html}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& [option, file] = outputs[i];
    if (!*file) {
      continue;
    }
    if (TooLongForFileName(TrimBlanks(**file))) {
      return std::string(option) + " names a file of more than 4095 characters";
    }
    if (NamesACoefficientFile(**file)) {
      return std::string(option) + " " + **file +
             " would take the name of a coefficient file (LOWGAM.DAT or HIGHGAM.DAT)";
    }
    for (const std::string& input : inputFiles) {
      if (SameFile(**file, input)) {
        return std::string(option) + " " + **file + " would replace the input file " + input;
      }
    }
    // Looks only at earlier options, so each pair is compared once and the later option is named
    // first, as in "--json and --csv".
    for (std::size_t j = 0; j < i; ++j) {
      if (*outputs[j].second && SameOutput(**file, **outputs[j].second)) {
        return std::string(option) + " and " + outputs[j].first + " name the same file " + **file;
      }
    }
  }
  return "";
}

}  // namespace talmero
