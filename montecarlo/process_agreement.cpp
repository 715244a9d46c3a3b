// The agreement of the processes before a shared run (see the header). It
// travels through the sharing's sum alone: first one flag per process, then
// the failing process's reason as character codes.
#include "montecarlo/process_agreement.h"

#include <cstddef>
#include <vector>

namespace talmero::montecarlo {
namespace {

// The reason is cut to this many characters: one sentence and a file name.
constexpr std::size_t kReasonLength = 480;

// The lowest rank whose flag is set, or -1.
int FirstFailing(const std::vector<double>& flags) {
  for (std::size_t r = 0; r < flags.size(); ++r) {
    if (flags[r] != 0) {
      return static_cast<int>(r);
    }
  }
  return -1;
}

std::string SharedReason(const ProcessSharing& p, int failing, const std::string& own) {
  std::vector<double> codes(kReasonLength, 0.0);
  if (p.rank == failing) {
    for (std::size_t k = 0; k < own.size() && k < kReasonLength; ++k) {
      codes[k] = static_cast<unsigned char>(own[k]);
    }
  }
  p.sum(codes);
  std::string reason;
  for (const double code : codes) {
    if (code == 0) {
      break;
    }
    reason.push_back(static_cast<char>(static_cast<unsigned char>(code)));
  }
  return reason;
}

}  // namespace

bool AgreeAllProcessesReady(const ProcessSharing* processes, bool ready, std::string& error) {
  if (processes == nullptr || processes->size < 2) {
    return ready;
  }
  const ProcessSharing& p = *processes;
  std::vector<double> flags(static_cast<std::size_t>(p.size), 0.0);
  flags[static_cast<std::size_t>(p.rank)] = ready ? 0.0 : 1.0;
  p.sum(flags);
  const int failing = FirstFailing(flags);
  if (failing < 0) {
    return true;
  }
  const std::string reason = SharedReason(p, failing, ready ? std::string() : error);
  if (failing != p.rank) {
    error = "process " + std::to_string(failing) + " of " + std::to_string(p.size) + ": " + reason;
  }
  return false;
}

}  // namespace talmero::montecarlo
