#include "app/table_outputs.h"

#include "output/csv_table.h"
#include "output/output_file.h"
#if TALMERO_WITH_JSON
#include "output/json_table.h"
#endif
#if TALMERO_WITH_PLOT
#include "output/dose_plot.h"
#endif

namespace talmero {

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

}  // namespace talmero
