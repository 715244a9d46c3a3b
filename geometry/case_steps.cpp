// Geometry questions and records with their checks, and the spectrum block,
// shared by the three case drivers.
#include "geometry/case_steps.h"

#include <vector>

#include "text/console.h"
#include "text/format.h"
#include "text/layout.h"
#include "text/list_read.h"
#include "text/orderly_stop.h"
#include "text/report_pair.h"

namespace talmero {

namespace {

[[noreturn]] void StopOnDataFileError() {
  throw OrderlyStop("**** Error in data file: Program stopped");
}

void AskGeometry(TextState& text, std::span<const GeometryQuestion> questions) {
  for (const GeometryQuestion& question : questions) {
    PromptAfterEmptyLine(text, question.prompt);
    ReadListFromConsole(text, {question.value});
  }
}

void ReadGeometryRecord(TextState& text, std::span<const GeometryQuestion> questions) {
  std::vector<ListTarget> values;
  for (const GeometryQuestion& question : questions) {
    values.emplace_back(question.value);
  }
  if (ReadListFromFile(text, ChannelNumber::kData, values) != ReadStatus::ok) {
    StopOnDataFileError();
  }
}

}  // namespace

void ObtainGeometry(TextState& text, EntryMode entryMode, std::span<const GeometryQuestion> questions,
                    const std::function<bool()>& isValid, const GeometryRefusal& refusal) {
  for (;;) {
    if (entryMode == EntryMode::kDataFile) {
      ReadGeometryRecord(text, questions);
    } else {
      AskGeometry(text, questions);
    }
    if (isValid()) {
      return;
    }
    WriteConsole(text, refusal.errorBlock);
    if (entryMode == EntryMode::kDataFile) {
      StopOnDataFileError();
    }
    WriteConsoleList(text, refusal.reentryLine);
  }
}

void WriteSeesSourceWarning(TextState& text) {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Detector sees source at this distance"))~");
  WriteReport(text, kWarning);
}

void WriteSpectrumBlock(TextState& text, const Spectrum& spectrum) {
  static const Layout kSpectrum =
      ParseLayout(R"~((" Energy Spectrum: Emid (MeV) and Frequency:", /, (15X, F12.4, G15.4)))~");
  std::vector<Item> items;
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    items.emplace_back(spectrum.emid[K]);
    items.emplace_back(spectrum.frequency[K]);
  }
  WriteReport(text, kSpectrum, items);
}

}  // namespace talmero
