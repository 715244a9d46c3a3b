// Before the processes of one case start on their chunks, each has read its
// own data (cross sections, conversion tables, possibly on another machine):
// they agree that every one of them is ready, or all give up together with
// the first failing process's reason, so that no process waits in the
// chunks' sums for one that is not there.
#pragma once

#include <string>

#include "montecarlo/monte_carlo.h"

namespace talmero::montecarlo {

// True when every process is ready. Otherwise false in every process, with
// `error` the reason of the lowest-ranked process that is not, named
// "process R of N: ..." where it is another process. Every process of the
// sharing calls it at the same point; without sharing (or with one process)
// it returns `ready` and leaves `error` as it is.
[[nodiscard]] bool AgreeAllProcessesReady(const ProcessSharing* processes, bool ready,
                                          std::string& error);

}  // namespace talmero::montecarlo
