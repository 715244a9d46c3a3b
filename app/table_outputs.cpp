#include "app/table_outputs.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "output/csv_table.h"
#include "output/output_file.h"
#include "text/channel.h"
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
  const auto absolute = [&error](const std::string& name) {
    return std::filesystem::absolute(name, error).lexically_normal();
  };
  return SameFile(a, b) || absolute(a) == absolute(b);
}

}  // namespace

void WriteTableOutputs(const CommandLine& options, std::span<const CaseResult> cases) {
  if (options.csv) {
    WriteTextFile(*options.csv, CsvTable(cases));
  }
#if TALMERO_WITH_JSON
  if (options.json) {
    WriteTextFile(*options.json, JsonTable(cases));
  }
#endif
#if TALMERO_WITH_PLOT
  if (options.plot) {
    DrawDosePlot(cases, *options.plot);
  }
#endif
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
    for (const std::string& input : inputFiles) {
      if (SameFile(**file, input)) {
        return std::string(option) + " " + **file + " would replace the input file " + input;
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (*outputs[j].second && SameOutput(**file, **outputs[j].second)) {
        return std::string(option) + " and " + outputs[j].first + " name the same file " + **file;
      }
    }
  }
  return "";
}

}  // namespace talmero
