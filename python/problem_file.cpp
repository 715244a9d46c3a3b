#include "python/problem_file.h"

#include <cstdint>
#include <sstream>

#include "app/case_input.h"
#include "app/geometry_input.h"
#include "engine/case_checks.h"
#include "text/bad_data_stop.h"
#include "text/channel.h"
#include "text/console.h"
#include "text/io_failure.h"
#include "text/list_read.h"
#include "text/orderly_stop.h"
#include "text/text_state.h"

namespace talmero {
namespace {

// As wide as the program reads the report file name.
constexpr std::size_t kFileNameWidth = 4096;

// The reader writes nothing but the error block of a refused geometry, which
// the program puts in the report; here it goes nowhere.
constexpr const char* kNoReport = "/dev/null";

}  // namespace

std::vector<ClassicCase> ReadProblemDataFile(const std::string& path) {
  std::istringstream keyboard;
  std::ostringstream screen;
  std::ostringstream errors;
  TextState text(keyboard, screen, errors);
  SetConsoleReportCopy(text, ConsoleReportCopy::kHidden);
  OpenInputChannel(text, ChannelNumber::kData, path);
  OpenReportChannel(text, kNoReport);

  std::vector<ClassicCase> cases;
  std::string reportFileName;
  if (ReadLineFromFile(text, ChannelNumber::kData, kFileNameWidth, reportFileName) !=
      ReadStatus::kOk) {
    CloseAllChannels(text);
    return cases;
  }
  CaseData caseData;
  std::int32_t rowCount = 0;  // of the previous case: what a null distance count keeps
  for (std::int32_t caseNumber = 1;; ++caseNumber) {
    try {
      ReadCaseFromFile(text, caseData, rowCount);
      rowCount = TableRowCount(caseData.intermediateDistances);
      const CaseGeometry geometry =
          ObtainCaseGeometry(text, caseData.geometry, EntryMode::kDataFile);
      cases.push_back({caseData, geometry});
    } catch (const OrderlyStop&) {
      break;
    } catch (BadDataStop& stop) {
      stop.Locate(path, caseNumber);
      CloseAllChannels(text);
      throw;
    }
  }
  CloseAllChannels(text);
  return cases;
}

}  // namespace talmero
