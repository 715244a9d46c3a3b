// The Monte Carlo on the ranks of an MPI run (see the header). Rank 0's
// messages are broadcast lists of doubles: a case ({kCaseMessage, the packed
// case}) or the end ({kEndMessage, exit status}).
#include "app/monte_carlo_worker.h"

#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/monte_carlo_order.h"
#include "app/monte_carlo_section.h"
#include "montecarlo/monte_carlo.h"

namespace talmero {
namespace {

constexpr double kEndMessage = 0;
constexpr double kCaseMessage = 1;

// Every rank, the same case: its share of the chunks. The case each rank
// runs is the unpacked message, rank 0's as well, so that all of them run
// one and the same case. A fault in the middle leaves the other ranks
// waiting: the group notes it, for main to end them all.
bool RunSharedCase(ProcessGroup& processes, const MonteCarloSettings& settings,
                   const std::vector<double>& message, CaseResult& into, std::string& error,
                   const montecarlo::MonteCarloProgress& progress,
                   const LineBeamResponse* importance) {
  CaseResult shared = UnpackMonteCarloCase(std::vector<double>(message.begin() + 1, message.end()));
  const montecarlo::ProcessSharing sharing{
      processes.rank(), processes.size(),
      [&processes](std::vector<double>& buffer) { processes.Sum(buffer); }};
  try {
    if (!montecarlo::AddMonteCarloReference(
            settings, shared, error, progress, &sharing,
            ImportanceResponse(importance, shared.input.airDensity))) {
      return false;
    }
  } catch (...) {
    processes.NoteBroken();
    throw;
  }
  into.monteCarlo = std::move(shared.monteCarlo);
  return true;
}

}  // namespace

bool RunMonteCarloOnAllRanks(ProcessGroup& processes, const MonteCarloSettings& settings,
                             CaseResult& result, std::string& error,
                             const montecarlo::MonteCarloProgress& progress,
                             const LineBeamResponse* importance) {
  std::vector<double> message = PackMonteCarloCase(result);
  message.insert(message.begin(), kCaseMessage);
  processes.BroadcastFromFirst(message);
  return RunSharedCase(processes, settings, message, result, error, progress, importance);
}

void ReleaseMonteCarloRanks(const ProcessGroup& processes, int status) {
  std::vector<double> message{kEndMessage, static_cast<double>(status)};
  processes.BroadcastFromFirst(message);
}

int ServeMonteCarloCases(std::span<const std::string> arguments, ProcessGroup& processes) {
  // A command line rank 0 refuses ends the run before any case: the
  // settings are then never used.
  CommandLineParse parse = ParseCommandLine(arguments);
  MonteCarloSettings& settings = parse.options.monteCarlo;
  LocateMonteCarloData(parse.options);
  const std::shared_ptr<const LineBeamResponse> importance = LoadImportanceModel();
  for (;;) {
    std::vector<double> message;
    processes.BroadcastFromFirst(message);
    if (message.empty() || message.front() != kCaseMessage) {
      return message.size() > 1 ? static_cast<int>(message[1]) : 1;
    }
    CaseResult result;
    std::string error;  // rank 0 reports it
    try {
      static_cast<void>(
          RunSharedCase(processes, settings, message, result, error, {}, importance.get()));
    } catch (...) {
      return 1;
    }
  }
}

}  // namespace talmero
