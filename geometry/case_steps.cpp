// Geometry questions and records with their checks, and the spectrum block,
// shared by the three case drivers.
#include "geometry/case_steps.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "physics/lbrf_grid.h"
#include "text/bad_data_stop.h"
#include "text/console.h"
#include "text/format.h"
#include "text/layout.h"
#include "text/list_read.h"
#include "text/report_pair.h"

namespace talmero {

namespace {

// Throws on every call, so code after a call to it runs only when the check passed.
[[noreturn]] void Refuse(const std::string& reason) {
  throw BadDataStop(kDataFileErrorLine, reason);
}

// Six significant digits: 0.1234567 shows as 0.123457, and 100000.01, just over the upper limit,
// shows as 100000.
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The symbol a question asks for: the word before its " ==> ".
std::string_view Symbol(const GeometryQuestion& question) {
  // Without a " ==>" rfind gives npos and the whole prompt is kept. The result is a view into the
  // prompt's own characters, so it must not outlive them.
  const std::string_view prompt = question.prompt.substr(0, question.prompt.rfind(" ==>"));
  // "Enter R" yields "R"; with no space, npos + 1 wraps to 0 and the whole text is returned.
  return prompt.substr(prompt.rfind(' ') + 1);
}

// subtle: a NaN compares false, so it is refused too.
bool LengthAllowed(double value) {
  // Only the magnitude is limited, so -5 passes here and a sign requirement is left to isValid().
  const double magnitude = std::fabs(value);
  return value == 0.0 ||
         (magnitude >= kShortestGeometryLength && magnitude <= kLargestGeometryLength);
}

void AskGeometry(TextState& text, std::span<const GeometryQuestion> questions) {
  const std::string lengthRefusal =
      "Geometry lengths must be " + std::string(kGeometryLengthAllowed) + ".";
  for (const GeometryQuestion& question : questions) {
    for (;;) {
      // The answer goes straight into the caller's variable, so a refused length is still stored
      // there when the question is repeated.
      AskListFromConsole(text, [&] { PromptAfterEmptyLine(text, question.prompt); },
                         {question.value});
      if (LengthAllowed(*question.value)) {
        break;
      }
      WriteConsoleList(text, lengthRefusal);
    }
  }
}

// Symbols are gathered before the read so that a short record can be reported with the full list
// of values it needs. Lengths are checked only after the whole record has been read, and the first
// bad one in question order is named.
void ReadGeometryRecord(TextState& text, std::span<const GeometryQuestion> questions) {
  std::vector<ListTarget> values;
  std::string symbols;
  for (const GeometryQuestion& question : questions) {
    values.emplace_back(question.value);
    symbols += (symbols.empty() ? "" : ", ") + std::string(Symbol(question));
  }
  const ReadStatus status = ReadListFromFile(text, ChannelNumber::kData, values);
  if (status == ReadStatus::kEnd) {
    Refuse("the geometry record ends before its " + std::to_string(questions.size()) + " values (" +
           symbols + ")");
  }
  if (status == ReadStatus::kMalformed) {
    Refuse("the geometry record cannot be read: " +
           ReadFailure(text, ChannelNumber::kData, status).description());
  }
  for (const GeometryQuestion& question : questions) {
    if (!LengthAllowed(*question.value)) {
      Refuse(std::string(Symbol(question)) + " " + Shown(*question.value) +
             " is refused; it must be " + std::string(kGeometryLengthAllowed));
    }
  }
}

// "Hs=10 Hd=2 R=5 Xd=4"
std::string GeometryValues(std::span<const GeometryQuestion> questions) {
  std::string values;
  for (const GeometryQuestion& question : questions) {
    values +=
        (values.empty() ? "" : " ") + std::string(Symbol(question)) + "=" + Shown(*question.value);
  }
  return values;
}

}  // namespace

// Each pass refills every value, then applies isValid() and further(), which take no arguments and
// so must look at the variables the questions point to. Every refusal of a data file throws; only
// the keyboard path loops.
void ObtainGeometry(TextState& text, EntryMode entryMode,
                    std::span<const GeometryQuestion> questions,
                    const std::function<bool()>& isValid, const GeometryRefusal& refusal,
                    const std::function<std::optional<FurtherRefusal>()>& further) {
  for (;;) {
    if (entryMode == EntryMode::kDataFile) {
      ReadGeometryRecord(text, questions);
    } else {
      AskGeometry(text, questions);
    }
    if (!isValid()) {
      // Written in both modes, and before the throw, so a data file's user also sees the
      // requirements.
      WriteConsole(text, refusal.errorBlock);
      if (entryMode == EntryMode::kDataFile) {
        Refuse(std::string(refusal.geometryName) + " " + GeometryValues(questions) +
               " is refused; it must have " + std::string(refusal.requirements));
      }
      WriteConsoleList(text, refusal.reentryLine);
      continue;
    }
    // Runs only on values isValid() has accepted, so it may rely on those requirements. An empty
    // function tests false; calling it would throw std::bad_function_call.
    const std::optional<FurtherRefusal> beyond = further ? further() : std::nullopt;
    if (!beyond) {
      return;
    }
    if (entryMode == EntryMode::kDataFile) {
      Refuse(std::string(beyond->name) + " " + Shown(beyond->value) + " is refused; it must be " +
             std::string(beyond->allowed));
    }
    WriteConsoleList(text,
                     std::string(beyond->name) + " must be " + std::string(beyond->allowed) + ".");
    WriteConsoleList(text, refusal.reentryLine);
  }
}

void WriteSeesSourceWarning(TextState& text) {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Detector sees source at this distance"))~");
  WriteReport(text, kWarning);
}

// Strictly greater: at twice the reference density 1500 m scales to 3000 m and is still in range,
// while 1501 m scales to 3002 m and is beyond it.
bool BeyondResponseRange(double S, double rho) {
  // The scaled distance as the response evaluation forms it.
  return S * (rho / kLbrfReferenceDensity) > kLbrfLargestScaledDistance;
}

void WriteBeyondRangeWarning(TextState& text) {
  static const Layout kWarning =
      ParseLayout(R"~((" **** Warning: Beyond the 3000 m range of the LBRF data"))~");
  WriteReport(text, kWarning);
}

// The two checks are independent, so a row can carry both warnings, recorded in the order they are
// printed.
void WriteSharedRowWarnings(TextState& text, bool seesSource, double S, double rho, DoseRow& row) {
  if (seesSource) {
    WriteSeesSourceWarning(text);
    row.warnings.push_back(RowWarning::kDetectorSeesSource);
  }
  if (BeyondResponseRange(S, rho)) {
    WriteBeyondRangeWarning(text);
    row.warnings.push_back(RowWarning::kBeyondResponseRange);
  }
}

void WriteSpectrumBlock(TextState& text, const Spectrum& spectrum) {
  static const Layout kSpectrum =
      ParseLayout(R"~((" Energy Spectrum: Emid (MeV) and Frequency:", /, (15X, F12.4, G15.4)))~");
  // Energy and frequency must alternate, because the layout's last group takes one pair per line
  // and is reused until the items run out.
  std::vector<Item> items;
  for (std::int32_t K = 0; K < spectrum.groupCount; ++K) {
    items.emplace_back(spectrum.emid[K]);
    items.emplace_back(spectrum.frequency[K]);
  }
  WriteReport(text, kSpectrum, items);
}

}  // namespace talmero
