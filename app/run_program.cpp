// The main driver: banner and description, the coefficient files, the entry
// mode, the problem data file and the report file name, then the case loop:
// read a case, open the report at the first case, read its geometry, have the
// engine compute it, and write its report, tables and plot. The whole session
// runs inside RunToEnd, the one place where the run ends.
#include "app/run_program.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/case_file.h"
#include "app/case_input.h"
#include "app/coefficient_search.h"
#include "app/command_line.h"
#include "app/geometry_input.h"
#include "app/html_run_report.h"
#include "app/nuclide_listing.h"
#if TALMERO_WITH_MONTE_CARLO
#include "app/monte_carlo_section.h"
#endif
#include "app/program_info.h"
#include "app/run_end.h"
#include "app/table_outputs.h"
#include "core/case_data.h"
#include "core/case_result.h"
#include "core/dose_rate_unit.h"
#include "core/entry_mode.h"
#include "core/run_settings.h"
#include "core/version.h"
#include "engine/case_checks.h"
#include "engine/compute_case.h"
#include "engine/skyshine_case.h"
#include "loaders/lbrf_table_file.h"
#include "loaders/nuclide_library.h"
#include "loaders/tabulated_response_file.h"
#include "output/output_file.h"
#include "report/case_report.h"
#include "text/bad_data_stop.h"
#include "text/channel.h"
#include "text/console.h"
#include "text/io_failure.h"
#include "text/layout.h"
#include "text/list_read.h"
#include "text/orderly_stop.h"
#include "text/text_line.h"

namespace talmero {
namespace {

struct RunState {
  EntryMode entryMode = EntryMode::kKeyboard;
  std::string dataFileName;    // the problem data file as opened (file mode)
  std::string reportFileName;  // as answered or as the data file's first line
  bool reportOpen = false;
  std::string answer = " ";  // the yes/no answer, one character
  // The coefficient files as loaded: the plain names in the working folder.
  std::string lowGamFile = "LOWGAM.DAT";
  std::string highGamFile = "HIGHGAM.DAT";
  std::vector<std::string> outputFiles;  // the tables and plot of the command line
};

void ShowBanner(TextState& text) {
  static const Layout layout =
      ParseLayout(R"fmt((22(/), 22X, 23("*"), /, 22X, "***** )fmt" + std::string(kProgramTitle) +
                  R"fmt( *****", /, 22X, 23("*"), /))fmt");
  WriteConsole(text, layout);
}

void ShowDescription(TextState& text) {
  static const Layout layout = ParseLayout(
      R"fmt((" This program evaluates the gamma-ray skyshine dose from an isotropic,",)fmt"
      R"fmt( /, " monoenergetic, point, gamma-photon source  collimated by three simple",)fmt"
      R"fmt( /, " geometries:  an open silo,  a vertical black wall, a rectangular",)fmt"
      R"fmt( /, " building. The source may be shielded by an optional overhead slab",)fmt"
      R"fmt( /, " shield.  The method used is based on the integral line-beam skyshine",)fmt"
      R"fmt( /, " method using a 3-parameter approximation for the LBRF.", /, /))fmt");
  WriteConsole(text, layout);
}

// Only the two modes exist; any other integer is named and asked again.
EntryMode AskEntryMode(TextState& text) {
  std::int32_t code = 0;
  for (;;) {
    AskListFromConsole(text,
                       [&text] {
                         WriteConsoleList(text);
                         Prompt(text, "Enter type of data entry (=1 keyboard; =2 file) ==> ");
                       },
                       {&code});
    if (IsEntryModeCode(code)) {
      return EntryModeOfCode(code);
    }
    WriteConsoleList(text, "Type of data entry must be 1 (keyboard) or 2 (file).");
  }
}

bool IsBlank(const std::string& name) {
  return name.find_first_not_of(' ') == std::string::npos;
}

// The report must never overwrite one of the run's input files, whatever the
// name it is given under, nor take the name of a coefficient file anywhere.
bool NamesAnInputFile(const RunState& run, const std::string& name) {
  if (SameFile(name, run.lowGamFile) || SameFile(name, run.highGamFile) ||
      NamesACoefficientFile(name)) {
    return true;
  }
  return run.entryMode == EntryMode::kDataFile && SameFile(name, run.dataFileName);
}

IoFailure ReportNamingInput(const std::string& name) {
  return IoFailure("Report file is an input file", "open", name,
                   "the report file must not be the problem data file, LOWGAM.DAT or HIGHGAM.DAT");
}

void RefuseReportNamingInput(TextState& text) {
  WriteConsoleList(text,
                   "The report file must not be LOWGAM.DAT or HIGHGAM.DAT: give another name.");
}

// A blank answer is kept blank: its name comes from the command line or the
// UNIT prompt only when the report file is opened, at the first case.
void AskReportFileName(TextState& text, RunState& run) {
  for (;;) {
    WriteConsoleList(text);
    Prompt(text, "Enter output filename ==> ");
    run.reportFileName = ReadWholeLineFromConsole(text);
    if (const std::string_view refusal = FileNameRefusal(TrimBlanks(run.reportFileName));
        !refusal.empty()) {
      WriteConsoleList(text, refusal);
      continue;
    }
    if (IsBlank(run.reportFileName) ||
        !NamesAnInputFile(run, ResolveFileName(text, ChannelNumber::kReport, run.reportFileName))) {
      return;
    }
    RefuseReportNamingInput(text);
  }
}

// A name holding a control character, or too long to be a file name, is
// refused and asked again.
std::string AskProblemDataFileName(TextState& text) {
  std::string answer;
  for (;;) {
    WriteConsoleList(text);
    Prompt(text, "Enter name of input file for skyshine problem data ===> ");
    answer = ReadWholeLineFromConsole(text);
    const std::string_view refusal = FileNameRefusal(TrimBlanks(answer));
    if (refusal.empty()) {
      return answer;
    }
    WriteConsoleList(text, refusal);
  }
}

// Opens the problem data file named by the answer and takes the report file
// name from its first line; a file that ends before it is the orderly stop.
// A data file that is one of the outputs would be overwritten after the
// first case and then read on as data: it is refused before it is read.
void OpenProblemDataFile(TextState& text, RunState& run, const std::string& answer) {
  run.dataFileName = ResolveFileName(text, ChannelNumber::kData, answer);
  if (NamesAnOutputFile(run.outputFiles, run.dataFileName)) {
    throw IoFailure("Problem data file is an output file", "open", run.dataFileName,
                    "the problem data file must not be a --csv, --json or --plot file");
  }
  OpenInputChannel(text, ChannelNumber::kData, run.dataFileName);
  if (ReadWholeLineFromFile(text, ChannelNumber::kData, run.reportFileName) != ReadStatus::kOk) {
    throw OrderlyStop();
  }
  if (IsBlank(run.reportFileName)) {
    return;
  }
  const std::string name = ResolveFileName(text, ChannelNumber::kReport, run.reportFileName);
  if (NamesAnInputFile(run, name)) {
    throw ReportNamingInput(name);
  }
}

// A case file is run as its classic problem data file, read from memory
// under the case file's name.
void OpenCaseFileAsProblemData(TextState& text, RunState& run, const CaseFile& caseFile) {
  run.dataFileName = caseFile.fileName;
  OpenInputChannelOnText(text, ChannelNumber::kData, caseFile.fileName,
                         ClassicProblemData(caseFile));
  if (ReadWholeLineFromFile(text, ChannelNumber::kData, run.reportFileName) != ReadStatus::kOk) {
    throw OrderlyStop();
  }
  const std::string name = ResolveFileName(text, ChannelNumber::kReport, run.reportFileName);
  if (NamesAnInputFile(run, name)) {
    throw ReportNamingInput(name);
  }
}

// One documented meaning of --photons-per-decay: the group frequencies are
// each group's share of the photons, so they sum to 1 (to 1 part in 1000);
// frequencies that are yields per decay would count the photons twice.
void CheckFrequenciesAreShares(const CommandLine& options, const CaseData& caseData) {
  if (!options.photonsPerDecay) {
    return;
  }
  double sum = 0;
  for (std::int32_t k = 0; k < caseData.spectrum.groupCount; ++k) {
    sum += caseData.spectrum.frequency[k];
  }
  if (std::fabs(sum - 1.0) > 1e-3) {
    throw BadDataStop("Frequencies must sum to 1 with --photons-per-decay.",
                      "the group frequencies sum to " + ShownValue(sum) +
                          "; with --photons-per-decay they must be the groups' shares of the "
                          "photons, summing to 1 (without it they are photons per decay)");
  }
}

// At the first case. A blank name is resolved here (next command-line name,
// else the UNIT 12 prompt) and checked like a given one; at the keyboard a
// refused name is asked again the same way.
void OpenReportFile(TextState& text, RunState& run) {
  std::string name = ResolveFileName(text, ChannelNumber::kReport, run.reportFileName);
  while (NamesAnInputFile(run, name)) {
    if (run.entryMode == EntryMode::kDataFile) {
      throw ReportNamingInput(name);
    }
    RefuseReportNamingInput(text);
    name = ResolveFileName(text, ChannelNumber::kReport, "");
  }
  if (NamesAnOutputFile(run.outputFiles, name)) {
    throw IoFailure("Report file is an output file", "open", name,
                    "the report file must not be a --csv, --json, --plot or --html file");
  }
  OpenReportChannel(text, name);
  run.reportOpen = true;
}

// One case after its case data: its geometry read, the engine's dose table,
// and its report. The readers have refused every value the engine would; a
// refusal here is bad data all the same.
CaseResult RunCase(TextState& text, const CaseData& caseData, EntryMode entryMode,
                   const std::shared_ptr<const LineBeamResponse>& model,
                   const RunSettings& settings) {
  CaseResult result;
  result.input = caseData;
  result.settings = settings;
  result.geometry = ObtainCaseGeometry(text, caseData.geometry, entryMode);
  SkyshineCase skyshineCase = MakeSkyshineCase(caseData, result.geometry, model);
  if (settings.response == ResponseModelKind::kTable) {
    skyshineCase.directionTolerance = settings.tableTolerance;
  }
  SkyshineResult computed;
  try {
    computed = ComputeCase(skyshineCase, settings);
  } catch (const CaseRefused& refused) {
    throw BadDataStop(kDataFileErrorLine, refused.what());
  }
  WriteCaseReport(text, skyshineCase, computed, settings);
  result.responseModel = computed.used.responseModel;
  result.collimationSolidAngle = computed.collimationSolidAngle;
  result.rows = std::move(computed.rows);
  return result;
}

// Loads the coefficient files from the first place that holds either of
// them; when none does, the failure names every place tried.
// A label line that names another energy is a warning on the error stream.
std::shared_ptr<const LineBeamResponse> LoadCoefficients(const CoefficientSearch& search,
                                                         DoseQuantity quantity,
                                                         ResponseModelKind response, RunState& run,
                                                         std::ostream& errors) {
  if (!search.found) {
    const std::string file = quantity == DoseQuantity::kAirDose
                                 ? std::string("LOWGAM.DAT")
                                 : std::string(QuantityName(quantity)) + "/LOWGAM.DAT";
    throw IoFailure("Coefficient files not found", "open", file, NotFoundDescription(search));
  }
  run.lowGamFile = CoefficientFilePath(*search.found, "LOWGAM.DAT");
  run.highGamFile = CoefficientFilePath(*search.found, "HIGHGAM.DAT");
  if (response == ResponseModelKind::kTable) {
    return LoadTabulatedResponseModel(search.found->folder, quantity);
  }
  std::vector<std::string> warnings;
  std::shared_ptr<const LineBeamResponse> model =
      LoadThreeParameterResponse(search.found->folder, quantity, &warnings);
  for (const std::string& warning : warnings) {
    errors << warning << '\n';
  }
  return model;
}

// The tables and the plot: a file that cannot be written is the failure exit.
template <class Write> void WriteOutputs(const Write& write) {
  try {
    write();
  } catch (const HtmlReportFileError& error) {
    throw IoFailure("Output file cannot be written", "write", error.fileName(),
                    "the HTML report file asked for on the command line");
  } catch (const OutputFileError& error) {
    throw IoFailure("Output file cannot be written", "write", error.fileName(),
                    "the table or plot file asked for on the command line");
  }
}

// The files the run reads that the command line already names: the
// coefficient files it would load and the --input file.
std::vector<std::string> InputFilesOf(const CommandLine& options, const CoefficientSearch& search) {
  std::vector<std::string> files;
  if (search.found) {
    files.push_back(CoefficientFilePath(*search.found, "LOWGAM.DAT"));
    files.push_back(CoefficientFilePath(*search.found, "HIGHGAM.DAT"));
  }
  if (options.input) {
    files.push_back(*options.input);
  }
  if (options.caseFile) {
    files.push_back(*options.caseFile);
  }
  return files;
}

// A command line that cannot be used ends the run before anything is asked.
int RefuseCommandLine(const std::string& error) {
  std::cerr << "talmero: " << error << " (talmero --help lists the options)\n";
  return kUsageExitStatus;
}

// Only the first character of the answer counts: Y or y for another case.
bool AnotherCaseWanted(TextState& text, RunState& run) {
  WriteConsoleList(text);
  Prompt(text, "Analyze another case? (y/n) ==> ");
  run.answer = ReadLineFromConsole(text, 1);
  return run.answer[0] == 'Y' || run.answer[0] == 'y';
}

void RunCases(TextState& text, const CommandLine& options, const CoefficientSearch& search,
              const CaseFile* caseFile, TableOutputs& outputs, std::optional<HtmlRunReport>& html,
              ProcessGroup& processes);

// The run from the banner to the last case: returns when the keyboard user
// wants no other case; every other end is thrown. However it ends, the plot
// (and the HTML report) is drawn with every completed case; a file that
// cannot be written then turns an orderly end into the failure exit (any
// other end already is one).
void RunSession(TextState& text, const CommandLine& options, const CoefficientSearch& search,
                const CaseFile* caseFile, ProcessGroup& processes) {
  TableOutputs outputs(options);
  std::optional<HtmlRunReport> html;
  const auto finish = [&outputs, &html] {
    outputs.Finish();
    if (html) {
      html->Finish();
    }
  };
  try {
    RunCases(text, options, search, caseFile, outputs, html, processes);
  } catch (const OrderlyStop&) {
    WriteOutputs(finish);
    throw;
  } catch (...) {
    try {
      finish();
    } catch (const OutputFileError&) {
      // subtle: the end under way is already a failure or an interruption.
    }
    throw;
  }
  WriteOutputs(finish);
}

// The case loop of a session.
void RunCases(TextState& text, const CommandLine& options, const CoefficientSearch& search,
              const CaseFile* caseFile, TableOutputs& outputs, std::optional<HtmlRunReport>& html,
              [[maybe_unused]] ProcessGroup& processes) {
  CaseData caseData;
  RunState run;
  run.outputFiles = OutputFilesOf(options);

  if (!options.quiet) {
    ShowBanner(text);
    ShowDescription(text);
  }
  const std::shared_ptr<const LineBeamResponse> model =
      LoadCoefficients(search, options.quantity, options.response, run, *text.errors);
  const RunSettings settings{options.quantity,
                             PhotonsPerHour(options),
                             options.response,
                             options.activity,
                             options.photonsPerDecay,
                             options.rateUnit,
                             options.responseTolerance.value_or(kTableDirectionTolerance)};
  std::vector<std::optional<double>> casePhotonsPerHour;
  std::vector<std::optional<SourceDescription>> caseSources;  // for the HTML report
  run.entryMode = options.input || caseFile ? EntryMode::kDataFile : AskEntryMode(text);
  if (caseFile != nullptr) {
    OpenCaseFileAsProblemData(text, run, *caseFile);
    casePhotonsPerHour = ClassicCasePhotonsPerHour(*caseFile);
    caseSources = SourceDescriptionsOf(*caseFile);
  } else if (run.entryMode == EntryMode::kDataFile) {
    OpenProblemDataFile(text, run, options.input ? *options.input : AskProblemDataFileName(text));
  } else {
    AskReportFileName(text, run);
  }
  if (options.html) {
    html.emplace(options, search, run.dataFileName,
                 caseFile != nullptr && caseFile->library ? caseFile->library->file
                                                          : std::string());
  }
  run.reportOpen = false;

  std::int32_t rowCount = 0;  // of the previous case: what a null distance count keeps
  for (std::int32_t caseNumber = 1;; ++caseNumber) {
    try {
      if (run.entryMode == EntryMode::kKeyboard) {
        ReadCaseFromKeyboard(text, caseData, rowCount);
      } else {
        ReadCaseFromFile(text, caseData, rowCount);
      }
      CheckFrequenciesAreShares(options, caseData);
      // A case file's cases each carry the rate of their own source.
      RunSettings caseSettings = settings;
      if (caseFile != nullptr &&
          static_cast<std::size_t>(caseNumber) <= casePhotonsPerHour.size()) {
        caseSettings.photonsPerHour = casePhotonsPerHour[static_cast<std::size_t>(caseNumber) - 1];
      }
      if (!run.reportOpen) {
        OpenReportFile(text, run);
      }
      rowCount = TableRowCount(caseData.intermediateDistances);
      CaseResult result = RunCase(text, caseData, run.entryMode, model, caseSettings);
#if TALMERO_WITH_MONTE_CARLO
      if (options.monteCarloHistories) {
        RunMonteCarloSection(text, options.monteCarlo, result, processes);
      }
#endif
      WriteOutputs([&] {
        if (html) {
          const std::size_t index = static_cast<std::size_t>(caseNumber) - 1;
          html->Add(result, index < caseSources.size() ? caseSources[index] : std::nullopt);
        }
        outputs.Add(std::move(result));
      });
      FlushReportChannel(text);
    } catch (BadDataStop& stop) {
      // Bad data names where it stood: the problem data file and the case.
      stop.Locate(run.dataFileName, caseNumber);
      throw;
    }
    if (run.entryMode == EntryMode::kKeyboard && !AnotherCaseWanted(text, run)) {
      return;
    }
  }
}

// The failure of a run that ends before its session: the two-line message.
int FailBeforeSession(const std::string& first, const std::string& second) {
  std::cerr << first << "\n";
  if (!second.empty()) {
    std::cerr << "- " << second << "\n";
  }
  return 1;
}

// Reads the case file, with the nuclide library read when a case names a
// nuclide. A refused file is one line naming the file, line and key.
std::optional<CaseFile> ReadCaseFileOfOptions(const CommandLine& options, int& status) {
  std::shared_ptr<NuclideLibrary> library;
  auto libraryOnce = [&library]() -> const NuclideLibrary& {
    if (!library) {
      library = std::make_shared<NuclideLibrary>(
          ReadNuclideLibrary(FindNuclideLibraryFile(CoefficientSearchPlaces())));
    }
    return *library;
  };
  try {
    CaseFile caseFile = ReadCaseFile(*options.caseFile, libraryOnce);
    caseFile.library = library;  // the cases' nuclides point into it
    return caseFile;
  } catch (const CaseFileError& error) {
    status = FailBeforeSession(error.what(), "");
  } catch (const IoFailure& failure) {
    status = FailBeforeSession(failure.what(), failure.description());
  }
  return std::nullopt;
}

// The lines of a case's source below the response data, stated before the
// run: a note on the standard error stream, which the report and the console
// copy of a classic run do not have.
void WriteLinesLeftOut(const CaseFile& caseFile, std::ostream& out) {
  for (std::size_t k = 0; k < caseFile.cases.size(); ++k) {
    const SourceSpectrum& built = caseFile.cases[k].built;
    if (built.linesLeftOut == 0) {
      continue;
    }
    const double photons = built.rateLeftOut + built.photonRate;
    out << "talmero: case " << k + 1 << ": " << built.linesLeftOut
        << " lines below 0.02 MeV are left out: " << ShownValue(100.0 * built.rateLeftOut / photons)
        << "% of the photons and " << ShownValue(100.0 * built.energyRateLeftOut / built.energyRate)
        << "% of the photon energy emitted (the response data start at 0.02 MeV)\n";
  }
}

// --write-classic: the case file's classic problem data file.
int WriteClassicFile(const CaseFile& caseFile, const std::string& name) {
  if (SameFile(name, caseFile.fileName)) {
    return RefuseCommandLine("--write-classic " + name + " would replace the case file");
  }
  std::ofstream out(name, std::ios::out | std::ios::trunc | std::ios::binary);
  out << ClassicProblemData(caseFile);
  out.close();
  if (!out) {
    return FailBeforeSession("Write failure during write of file " + name,
                             "the classic problem data file could not be written");
  }
  return 0;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  ProcessGroup alone;
  return RunProgram(argc, argv, alone);
}

int RunProgram(int argc, char** argv, ProcessGroup& processes) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (CommandLineOptionsBuiltIn() && !arguments.empty() && arguments.front() == "nuclides") {
    return RunNuclidesCommand(std::span<const std::string>(arguments).subspan(1), std::cout,
                              std::cerr);
  }
  const CommandLineParse parse = ParseCommandLine(arguments);
  if (!parse.error.empty()) {
    return RefuseCommandLine(parse.error);
  }
  CommandLine options = parse.options;
  if (options.help) {
    std::cout << UsageText(UsageFooter(CoefficientSearchPlaces()) +
                           (BuiltWithMpi() ? std::string(kMpiUsageNote) : std::string()));
    return 0;
  }
  if (options.toCase) {
    try {
      std::cout << CaseFileOfClassic(*options.toCase);
    } catch (const CaseFileError& error) {
      return FailBeforeSession(error.what(), "");
    } catch (const IoFailure& failure) {
      return FailBeforeSession(failure.what(), failure.description());
    }
    return 0;
  }
  std::optional<CaseFile> caseFile;
  if (options.caseFile) {
    int status = 0;
    caseFile = ReadCaseFileOfOptions(options, status);
    if (!caseFile) {
      return status;
    }
    if (options.writeClassic) {
      return WriteClassicFile(*caseFile, *options.writeClassic);
    }
    options.quantity = caseFile->quantity;
    options.response = caseFile->response;
    if (caseFile->rateUnit) {
      options.rateUnit = DoseRateUnitOfName(RateUnitName(*caseFile->rateUnit));
    }
    WriteLinesLeftOut(*caseFile, std::cerr);
  }
#if TALMERO_WITH_MONTE_CARLO
  LocateMonteCarloData(options);
#endif
  if (options.responseTolerance && options.response != ResponseModelKind::kTable) {
    return RefuseCommandLine("--response-tolerance needs --response table");
  }
  const CoefficientSearch search =
      FindCoefficientFolder(QuantityPlaces(CoefficientSearchPlaces(), options.quantity));
  if (options.version) {
    std::cout << VersionText(search);
    return 0;
  }
  if (const std::string conflict = OutputFileConflict(options, InputFilesOf(options, search));
      !conflict.empty()) {
    return RefuseCommandLine(conflict);
  }

  TextState text(std::cin, std::cout, std::cerr);
  SetCommandLineNames(text, options.names);
  SetConsoleReportCopy(text,
                       options.quiet ? ConsoleReportCopy::kHidden : ConsoleReportCopy::kShown);
  return RunToEnd(
      text, [&] { RunSession(text, options, search, caseFile ? &*caseFile : nullptr, processes); });
}

}  // namespace talmero
