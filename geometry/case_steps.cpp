// Geometry questions and records, the data-file stop and the spectrum block,
// shared by the three case drivers.
#include "geometry/case_steps.h"

#include <vector>

#include "text/console.h"
#include "text/format.h"
#include "text/layout.h"
#include "text/report_pair.h"
#include "text/stop.h"

namespace talmero {

void AskGeometryValue(std::string_view prompt, double& value) {
  PromptAfterEmptyLine(prompt);
  ReadListFromConsole({&value});
}

void ReadGeometryRecord(std::initializer_list<ListTarget> values) {
  if (ReadListFromFile(kDataChannel, values) != ReadStatus::ok) {
    StopOnDataFileError();
  }
}

void StopOnDataFileError() {
  WriteConsoleList("**** Error in data file: Program stopped");
  StopProgram();
}

void WriteSeesSourceWarning() {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Detector sees source at this distance"))~");
  WriteReport(kWarning);
}

void WriteSpectrumBlock(const Spectrum& spectrum) {
  static const Layout kSpectrum =
      ParseLayout(R"~((" Energy Spectrum: Emid (MeV) and Frequency:", /, (15X, F12.4, G15.4)))~");
  std::vector<Item> items;
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    items.emplace_back(spectrum.emid[K]);
    items.emplace_back(spectrum.frequency[K]);
  }
  WriteReport(kSpectrum, items);
}

}  // namespace talmero
