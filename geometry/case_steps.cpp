// Geometry questions and records with their checks, and the spectrum block,
// shared by the three case drivers.
#include "geometry/case_steps.h"

#include <vector>

#include "physics/lbrf_grid.h"
#include "text/console.h"
#include "text/format.h"
#include "text/layout.h"
#include "text/list_read.h"
#include "text/report_pair.h"
#include "text/stop.h"

namespace talmero {

namespace {

[[noreturn]] void StopOnDataFileError() {
  WriteConsoleList("**** Error in data file: Program stopped");
  StopProgram();
}

void AskGeometry(std::span<const GeometryQuestion> questions) {
  for (const GeometryQuestion& question : questions) {
    PromptAfterEmptyLine(question.prompt);
    ReadListFromConsole({question.value});
  }
}

void ReadGeometryRecord(std::span<const GeometryQuestion> questions) {
  std::vector<ListTarget> values;
  for (const GeometryQuestion& question : questions) {
    values.emplace_back(question.value);
  }
  if (ReadListFromFile(kDataChannel, values) != ReadStatus::ok) {
    StopOnDataFileError();
  }
}

}  // namespace

void ObtainGeometry(std::int32_t entryMode, std::span<const GeometryQuestion> questions,
                    const std::function<bool()>& isValid, const GeometryRefusal& refusal) {
  for (;;) {
    if (entryMode == kDataFile) {
      ReadGeometryRecord(questions);
    } else {
      AskGeometry(questions);
    }
    if (isValid()) {
      return;
    }
    WriteConsole(refusal.errorBlock);
    if (entryMode == kDataFile) {
      StopOnDataFileError();
    }
    WriteConsoleList(refusal.reentryLine);
  }
}

void WriteSeesSourceWarning() {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Detector sees source at this distance"))~");
  WriteReport(kWarning);
}

void WriteBeyondRangeWarningIfFar(double S, double rho) {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Beyond the 3000 m range of the LBRF data"))~");
  // The scaled distance as the response evaluation forms it.
  if (S * (rho / kLbrfReferenceDensity) > kLbrfLargestScaledDistance) {
    WriteReport(kWarning);
  }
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
