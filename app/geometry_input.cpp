// The geometry questions of the three containments, their error blocks and
// re-entry lines, and the geometry record of the problem data file, checked
// with the engine's geometry checks.
#include "app/geometry_input.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/case_checks.h"
#include "text/bad_data_stop.h"
#include "text/console.h"
#include "text/layout.h"
#include "text/list_read.h"

namespace talmero {
namespace {

// One value of a geometry: its keyboard question and where the answer goes.
struct GeometryQuestion {
  // Must end in the symbol and " ==> ", since Symbol cuts the name used in the data file messages
  // out of it.
  std::string_view prompt;
  // Points into the geometry being filled, which must neither move nor change its kind while the
  // questions are in use.
  double* value;
};

// What the keyboard shows when a geometry's values are refused.
struct GeometryRefusal {
  const Layout& errorBlock;
  std::string_view reentryLine;
};

// Never returns, so the callers go on below it as if the value had been accepted.
[[noreturn]] void Refuse(const std::string& reason) {
  throw BadDataStop(kDataFileErrorLine, reason);
}

// The symbol a question asks for: the word before its " ==> ".
std::string_view Symbol(const GeometryQuestion& question) {
  // "Enter silo inner radius (m) R ==> " is first cut before " ==>" and then after its last space,
  // which leaves "R".
  const std::string_view prompt = question.prompt.substr(0, question.prompt.rfind(" ==>"));
  return prompt.substr(prompt.rfind(' ') + 1);
}

// Checks each length by itself, as soon as it is typed. Rules between values, such as Xd > R, have
// to wait until all are in and are left to ObtainGeometry.
void AskGeometry(TextState& text, std::span<const GeometryQuestion> questions) {
  const std::string lengthRefusal =
      "Geometry lengths must be " + std::string(kGeometryLengthAllowed) + ".";
  for (const GeometryQuestion& question : questions) {
    for (;;) {
      AskListFromConsole(text, [&] { PromptAfterEmptyLine(text, question.prompt); },
                         {question.value});
      if (GeometryLengthAllowed(*question.value)) {
        break;
      }
      WriteConsoleList(text, lengthRefusal);
    }
  }
}

// Reads straight into the geometry through the value pointers, in the order of the questions. That
// order is thus part of the data file's format, and reordering the questions would misread
// existing files.
void ReadGeometryRecord(TextState& text, std::span<const GeometryQuestion> questions) {
  std::vector<ListTarget> values;
  std::string symbols;
  for (const GeometryQuestion& question : questions) {
    values.emplace_back(question.value);
    symbols += (symbols.empty() ? "" : ", ") + std::string(Symbol(question));
  }
  // A single read takes all the values. If the file ends first, a silo's message says "ends before
  // its 4 values (Hs, Hd, R, Xd)".
  const ReadStatus status = ReadListFromFile(text, ChannelNumber::kData, values);
  if (status == ReadStatus::kEnd) {
    Refuse("the geometry record ends before its " + std::to_string(questions.size()) + " values (" +
           symbols + ")");
  }
  if (status == ReadStatus::kMalformed) {
    Refuse("the geometry record cannot be read: " +
           ReadFailure(text, ChannelNumber::kData, status).description());
  }
  // Runs after the status checks, so a failed read is reported as such and not as a refused value.
  // The first refused length in question order is the one named.
  for (const GeometryQuestion& question : questions) {
    if (!GeometryLengthAllowed(*question.value)) {
      Refuse(std::string(Symbol(question)) + " " + ShownValue(*question.value) +
             " is refused; it must be " + std::string(kGeometryLengthAllowed));
    }
  }
}

// "Hs=10 Hd=2 R=5 Xd=4"
std::string GeometryValues(std::span<const GeometryQuestion> questions) {
  std::string values;
  for (const GeometryQuestion& question : questions) {
    values += (values.empty() ? "" : " ") + std::string(Symbol(question)) + "=" +
              ShownValue(*question.value);
  }
  return values;
}

// The silo's one check beyond the error block's requirements.
std::optional<ValueLimit> FurtherRefusal(const CaseGeometry& geometry) {
  // get_if gives null for the wall and the building, which therefore have no further check.
  const auto* silo = std::get_if<SiloGeometry>(&geometry);
  if (silo && !SiloSolidAngleAllowed(*silo)) {
    return kSiloSolidAngleLimit;
  }
  return std::nullopt;
}

// Fills the values of geometry through the questions until they are allowed.
void ObtainGeometry(TextState& text, EntryMode entryMode,
                    std::span<const GeometryQuestion> questions, const CaseGeometry& geometry,
                    GeometryKind kind, const GeometryRefusal& refusal) {
  // The geometry is const here but changes all the same: the questions point into it, so both
  // arguments must belong to the same object. At the keyboard the loop runs until every check
  // passes; from the data file it makes one pass, which returns or throws.
  for (;;) {
    if (entryMode == EntryMode::kDataFile) {
      ReadGeometryRecord(text, questions);
    } else {
      AskGeometry(text, questions);
    }
    // Comes before the solid angle check, which so sees only silos that already meet the basic
    // requirements.
    if (!GeometryAllowed(geometry)) {
      // Shown in both modes; from the data file it appears before the exception is thrown. A silo
      // with R=5 and Xd=4 ends here, as Xd must exceed R.
      WriteConsole(text, refusal.errorBlock);
      if (entryMode == EntryMode::kDataFile) {
        const GeometryLimit limit = GeometryLimitOf(kind);
        Refuse(std::string(limit.geometryName) + " " + GeometryValues(questions) +
               " is refused; it must have " + std::string(limit.requirements));
      }
      WriteConsoleList(text, refusal.reentryLine);
      continue;
    }
    // std::get below throws for anything but a silo, so a further check for another kind needs its
    // own choice of the value to show.
    const std::optional<ValueLimit> beyond = FurtherRefusal(geometry);
    if (!beyond) {
      return;
    }
    // Only the silo has one: its radius.
    const double value = std::get<SiloGeometry>(geometry).R;
    if (entryMode == EntryMode::kDataFile) {
      Refuse(RefusalReason(*beyond, ShownValue(value)));
    }
    WriteConsoleList(text, RefusalMessage(*beyond));
    WriteConsoleList(text, refusal.reentryLine);
  }
}

// The silo and the wall have the same requirements.
const Layout& SiloOrWallErrorBlock() {
  // Parsed once, on the first call, and kept for the rest of the run, so a GeometryRefusal can
  // hold a reference to it. The adjacent raw strings join into one layout, opened by the
  // parenthesis in the first piece and closed by the one in the last; a line added between them
  // must keep its separators.
  static const Layout kError = ParseLayout(R"~((/, " **** Error in geometry input data:", /, )~"
                                           R"~("      It is required that  (1) Hs > 0", /, )~"
                                           R"~("                           (2) R  > 0", /, )~"
                                           R"~("                           (3) Xd > R"))~");
  return kError;
}

const Layout& BuildingErrorBlock() {
  // By rule (5), Y1 = 3 and Y2 = 5 allow a Yd of -4 but not one of 4.
  static const Layout kError = ParseLayout(R"~((/, " **** Error in geometry input data:", /, )~"
                                           R"~("      It is required that  (1) Hs > 0", /, )~"
                                           R"~("                           (2) Xd > 0", /, )~"
                                           R"~("                           (3) X1,X2 > 0", /, )~"
                                           R"~("                           (4) Y1,Y2 > 0", /, )~"
                                           R"~("                           (5) -Y2 < Yd < Y1"))~");
  return kError;
}

CaseGeometry ObtainSiloGeometry(TextState& text, EntryMode entryMode) {
  CaseGeometry geometry = SiloGeometry{};
  // The variant is given its kind first, so that g and the pointers in the questions refer to the
  // object that is returned. ObtainGeometry comes back only once the values are accepted.
  SiloGeometry& g = std::get<SiloGeometry>(geometry);
  const GeometryQuestion questions[] = {
      {"Enter source elevation below silo top (m) Hs ==> ", &g.Hs},
      {"Enter detector elevation below silo top (m) Hd ==> ", &g.Hd},
      {"Enter silo inner radius (m) R ==> ", &g.R},
      {"Enter horizontal source-to-detector distance (m) Xd ==> ", &g.Xd},
  };
  ObtainGeometry(text, entryMode, questions, geometry, GeometryKind::kSilo,
                 {SiloOrWallErrorBlock(), "RE-ENTER GEOMETRY DATA FOR SILO..."});
  return geometry;
}

// Five values, with the offset Zd before the distance Xd both at the keyboard and in the record.
CaseGeometry ObtainWallGeometry(TextState& text, EntryMode entryMode) {
  CaseGeometry geometry = WallGeometry{};
  WallGeometry& g = std::get<WallGeometry>(geometry);
  const GeometryQuestion questions[] = {
      {"Enter source elevation below top of wall (m) Hs ==> ", &g.Hs},
      {"Enter detector elevation below top of wall (m) Hd ==> ", &g.Hd},
      {"Enter perpendicular distance of source from wall (m) R ==> ", &g.R},
      {"Enter horizontal detector offset from source-wall normal (m) Zd ==> ", &g.Zd},
      {"Enter horiz. source-detector dist. along source-wall normal (m) Xd ==> ", &g.Xd},
  };
  ObtainGeometry(text, entryMode, questions, geometry, GeometryKind::kWall,
                 {SiloOrWallErrorBlock(), "RE-ENTER GEOMETRY DATA FOR WALL GEOMETRY..."});
  return geometry;
}

// Eight values; the four wall distances come before Yd and Xd, the rear wall's before the front
// wall's and the left one's before the right one's.
CaseGeometry ObtainBuildingGeometry(TextState& text, EntryMode entryMode) {
  CaseGeometry geometry = BuildingGeometry{};
  BuildingGeometry& g = std::get<BuildingGeometry>(geometry);
  const GeometryQuestion questions[] = {
      {"Enter source elevation below top of building (m) Hs ==> ", &g.Hs},
      {"Enter detector elevation below building top (m) Hd ==> ", &g.Hd},
      {"Enter perp. distance from source to rear wall (m) X1 ==> ", &g.X1},
      {"Enter perp. distance from source to front wall (m) X2 ==> ", &g.X2},
      {"Enter perp. distance from source to left wall (m) Y1 ==> ", &g.Y1},
      {"Enter perp. distance from source to right wall (m) Y2 ==> ", &g.Y2},
      {"Enter detector offset from normal to front wall (m) Yd ==> ", &g.Yd},
      {"Enter source-detector dist. along normal to front wall (m) Xd ==> ", &g.Xd},
  };
  ObtainGeometry(text, entryMode, questions, geometry, GeometryKind::kBuilding,
                 {BuildingErrorBlock(), "RE-ENTER GEOMETRY DATA FOR RECTANGULAR BUILDING..."});
  return geometry;
}

}  // namespace

CaseGeometry ObtainCaseGeometry(TextState& text, GeometryKind kind, EntryMode entryMode) {
  switch (kind) {
  case GeometryKind::kSilo:
    return ObtainSiloGeometry(text, entryMode);
  case GeometryKind::kWall:
    return ObtainWallGeometry(text, entryMode);
  case GeometryKind::kBuilding:
    // Leaves the switch for the return below it, so the function ends in a return on every path; a
    // value outside the enumeration would be treated as a building too.
    break;
  }
  return ObtainBuildingGeometry(text, entryMode);
}

}  // namespace talmero
