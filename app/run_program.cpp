// The main driver: banner and description, the coefficient files, the entry
// mode, the problem data file and the report file name, then the case loop:
// read a case, build its Gauss rule, open the report at the first case,
// complete the case record and hand it to the case driver of its geometry.
#include "app/run_program.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "core/case_data.h"
#include "core/data_file_refusal.h"
#include "app/case_input.h"
#include "geometry/building/building_case.h"
#include "geometry/silo/silo_case.h"
#include "geometry/wall/wall_case.h"
#include "physics/gauss_rule.h"
#include "physics/lbrf_tables.h"
#include "text/channel.h"
#include "text/console.h"
#include "text/layout.h"
#include "text/list_read.h"
#include "text/stop.h"
#include "text/text_state.h"

namespace talmero {
namespace {

// File names are read whole: a name cut short would silently read or write
// another file. The field is as wide as the longest path the system takes
// (PATH_MAX, its terminating zero included), so only a line that could not
// name a file anyway is cut.
constexpr std::size_t kFileNameWidth = 4096;

struct RunState {
  std::int32_t entryMode = 0;
  std::string dataFileName;    // the problem data file as opened (file mode)
  std::string reportFileName;  // as answered or as the data file's first line
  bool reportOpen = false;
  std::string answer = " ";  // the yes/no answer, one character
};

void ShowBanner() {
  static const Layout layout = ParseLayout(
      R"fmt((22(/), 22X, 23("*"), /, 22X, "***** TALMERO 2.3 *****", /, 22X, 23("*"), /))fmt");
  WriteConsole(layout);
}

void ShowDescription() {
  static const Layout layout = ParseLayout(
      R"fmt((" This program evaluates the gamma-ray skyshine dose from an isotropic,",)fmt"
      R"fmt( /, " monoenergetic, point, gamma-photon source  collimated by three simple",)fmt"
      R"fmt( /, " geometries:  an open silo,  a vertical black wall, a rectangular",)fmt"
      R"fmt( /, " building. The source may be shielded by an optional overhead slab",)fmt"
      R"fmt( /, " shield.  The method used is based on the integral line-beam skyshine",)fmt"
      R"fmt( /, " method using a 3-parameter approximation for the LBRF.", /, /))fmt");
  WriteConsole(layout);
}

// Only the two modes exist; any other integer is named and asked again.
std::int32_t AskEntryMode() {
  std::int32_t entryMode = 0;
  for (;;) {
    AskListFromConsole(
        [] {
          WriteConsoleList();
          Prompt("Enter type of data entry (=1 keyboard; =2 file) ==> ");
        },
        {&entryMode});
    if (entryMode == kKeyboard || entryMode == kDataFile) {
      return entryMode;
    }
    WriteConsoleList("Type of data entry must be 1 (keyboard) or 2 (file).");
  }
}

bool IsBlank(const std::string& name) {
  return name.find_first_not_of(' ') == std::string::npos;
}

// The report must never overwrite one of the run's input files, whatever the
// name it is given under.
bool NamesAnInputFile(const RunState& run, const std::string& name) {
  if (SameFile(name, "LOWGAM.DAT") || SameFile(name, "HIGHGAM.DAT")) {
    return true;
  }
  return run.entryMode == kDataFile && SameFile(name, run.dataFileName);
}

[[noreturn]] void FailOnReportNamingInput(const std::string& name) {
  FailureExit("Report file is an input file", "open", name,
              "the report file must not be the problem data file, LOWGAM.DAT or HIGHGAM.DAT");
}

void RefuseReportNamingInput() {
  WriteConsoleList("The report file must not be LOWGAM.DAT or HIGHGAM.DAT: give another name.");
}

// A blank answer is kept blank: its name comes from the command line or the
// UNIT prompt only when the report file is opened, at the first case.
void AskReportFileName(RunState& run) {
  for (;;) {
    WriteConsoleList();
    Prompt("Enter output filename ==> ");
    ReadLineFromConsole(kFileNameWidth, run.reportFileName);
    if (HoldsControlCharacter(TrimBlanks(run.reportFileName))) {
      WriteConsoleList(kControlCharacterRefusal);
      continue;
    }
    if (IsBlank(run.reportFileName) ||
        !NamesAnInputFile(run, ResolveFileName(kReportChannel, run.reportFileName))) {
      return;
    }
    RefuseReportNamingInput();
  }
}

// Opens the problem data file and takes the report file name from its first
// line; a file that ends before it is the orderly stop.
void OpenProblemDataFile(RunState& run) {
  std::string answer;
  for (;;) {
    WriteConsoleList();
    Prompt("Enter name of input file for skyshine problem data ===> ");
    ReadLineFromConsole(kFileNameWidth, answer);
    if (!HoldsControlCharacter(TrimBlanks(answer))) {
      break;
    }
    WriteConsoleList(kControlCharacterRefusal);
  }
  run.dataFileName = ResolveFileName(kDataChannel, answer);
  OpenInputChannel(kDataChannel, run.dataFileName);
  if (ReadLineFromFile(kDataChannel, kFileNameWidth, run.reportFileName) != ReadStatus::ok) {
    StopProgram();
  }
  if (IsBlank(run.reportFileName)) {
    return;
  }
  const std::string name = ResolveFileName(kReportChannel, run.reportFileName);
  if (NamesAnInputFile(run, name)) {
    FailOnReportNamingInput(name);
  }
}

// At the first case. A blank name is resolved here (next command-line name,
// else the UNIT 12 prompt) and checked like a given one; at the keyboard a
// refused name is asked again the same way.
void OpenReportFile(RunState& run) {
  std::string name = ResolveFileName(kReportChannel, run.reportFileName);
  while (NamesAnInputFile(run, name)) {
    if (run.entryMode == kDataFile) {
      FailOnReportNamingInput(name);
    }
    RefuseReportNamingInput();
    name = ResolveFileName(kReportChannel, "");
  }
  OpenReportChannel(name);
  run.reportOpen = true;
}

// The stored number of intermediate distances (at most 10 000) becomes the
// number of table rows, the final distance Xd included.
std::int32_t TableRowCount(std::int32_t intermediateDistances) {
  return intermediateDistances + 1;
}

// 8 characters of display name and a blank; reports print the first 8.
std::string ShieldLabel(std::int32_t shieldMaterial) {
  switch (shieldMaterial) {
  case kNoShield:
    return "    none ";
  case kWater:
    return "   water ";
  case kConcrete:
    return "concrete ";
  case kIron:
    return "    iron ";
  default:
    return "    lead ";
  }
}

void RunCaseOfGeometry(CaseData& caseData, const GaussRule& rule, const LbrfTables& tables,
                       std::int32_t entryMode) {
  switch (caseData.geometry) {
  case kSilo:
    RunSiloCase(caseData, rule, tables, entryMode);
    break;
  case kWall:
    RunWallCase(caseData, rule, tables, entryMode);
    break;
  default:
    RunBuildingCase(caseData, rule, tables, entryMode);
    break;
  }
}

// A refused value of the problem data file: its message on the console, then
// the stop line, and the failure status with one line naming the file and case.
[[noreturn]] void StopOnRefusal(const RunState& run, std::int32_t caseNumber,
                                const DataFileRefusal& refusal) {
  WriteConsoleList(refusal.consoleMessage);
  StopOnBadData("Error in data file " + run.dataFileName + ", case " +
                std::to_string(caseNumber) + ": " + refusal.reason + ".");
}

// Only the first character of the answer counts: Y or y for another case.
bool AnotherCaseWanted(RunState& run) {
  WriteConsoleList();
  Prompt("Analyze another case? (y/n) ==> ");
  ReadLineFromConsole(1, run.answer);
  return run.answer[0] == 'Y' || run.answer[0] == 'y';
}

}  // namespace

int RunProgram(int argc, char** argv) {
  BindConsole(std::cin, std::cout, std::cerr);
  const std::vector<std::string> commandLineNames(argv + 1, argv + argc);
  SetCommandLineNames(commandLineNames);

  CaseData caseData;
  GaussRule rule;
  LbrfTables tables;
  RunState run;

  ShowBanner();
  ShowDescription();
  LoadLbrfTables(tables);
  run.entryMode = AskEntryMode();
  if (run.entryMode == kDataFile) {
    OpenProblemDataFile(run);
  } else {
    AskReportFileName(run);
  }
  run.reportOpen = false;

  for (std::int32_t caseNumber = 1;; ++caseNumber) {
    try {
      if (run.entryMode == kKeyboard) {
        ReadCaseFromKeyboard(caseData);
      } else {
        ReadCaseFromFile(caseData);
      }
      MakeGaussRule(caseData.gaussOrder, rule);
      if (!run.reportOpen) {
        OpenReportFile(run);
      }
      caseData.rowCount = TableRowCount(caseData.rowCount);
      caseData.shieldLabel = ShieldLabel(caseData.shieldMaterial);
      RunCaseOfGeometry(caseData, rule, tables, run.entryMode);
    } catch (const DataFileRefusal& refusal) {
      StopOnRefusal(run, caseNumber, refusal);
    }
    if (run.entryMode == kKeyboard && !AnotherCaseWanted(run)) {
      StopProgram();
    }
  }
}

}  // namespace talmero
